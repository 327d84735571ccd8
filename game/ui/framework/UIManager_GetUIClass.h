#pragma once
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/ui/framework/UIBase.h"

namespace UIFramework::Internal {

// The screen registry: screen name -> how to make its screen object, with the bound paths
// of its binding class (the content tests check every screen template against them).
// Screens register themselves next to their class (RegisterUIClass<CoinUI>("CoinUI", ...)),
// collected at static initialisation; the map is built on first use.
class UIManager_GetUIClass {
public:
    struct Entry {
        std::function<std::shared_ptr<UIBase>()> create;
        std::span<const UIBinding> bindings;
    };

    static bool Register(std::string name, Entry entry);
    // A new screen object of that name; null with "Can't find ui type with name :<name>" logged.
    std::shared_ptr<UIBase> GetUIClass(const std::string& name);

    static std::vector<std::string> RegisteredNames();
    static std::span<const UIBinding> BindingsOf(const std::string& name);

private:
    static std::map<std::string, Entry>& Pending();
    std::map<std::string, Entry>* UITypes = nullptr;
};

template <class T>
bool RegisterUIClass(std::string name, std::span<const UIBinding> bindings = {}) {
    return UIManager_GetUIClass::Register(std::move(name), {[] { return std::make_shared<T>(); }, bindings});
}

}  // namespace UIFramework::Internal
