#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// The generic machinery of the config tables: rows, tables and the resource path.
namespace Config::Internal {

// Base of every table row.
class ConfigDataBase {
public:
    virtual ~ConfigDataBase() = default;
    // The row's id.
    virtual uint32_t Key() const { return 0; }
    // Post-processing after the row was read.
    virtual void DeserializeMember() {}
};

struct ConfigConst {
    // The resource path of a table; {0} is the row class name. The file is "<path>.json".
    static constexpr std::string_view ConfigLoadPath = "Config/{0}";
};

// ConfigBase<> (that is, ConfigBase<void>) is the untyped base of every table;
// ConfigBase<Row> holds the rows of one row class.
template <class T = void>
class ConfigBase;

template <>
class ConfigBase<void> {
public:
    virtual ~ConfigBase() = default;
    // DeserializeMember() of every row.
    virtual void DeserializeDataMember() = 0;
};

template <class T>
class ConfigBase : public ConfigBase<void> {
public:
    // The row with that id, or null.
    const T* GetData(uint32_t key) const {
        const auto it = m_Datas.find(key);
        return it == m_Datas.end() ? nullptr : it->second;
    }

    // Every row in the order the rows were added. Built on the first call and kept: each call
    // returns the same list object.
    const std::vector<const T*>& GetDataList() const {
        if (!_list) _list.emplace(_rows.begin(), _rows.end());
        return *_list;
    }

    // Adds a row under its key unless the row is null or the key is taken (the first row of a
    // key wins); true when added. For building tables, not for run time.
    bool AddData(std::unique_ptr<T> Data) {
        if (!Data || m_Datas.count(Data->Key())) return false;
        _list.reset();
        m_Datas.emplace(Data->Key(), Data.get());
        _rows.push_back(Data.get());
        _owned.push_back(std::move(Data));
        return true;
    }

    void DeserializeDataMember() override {
        for (const std::unique_ptr<T>& row : _owned) row->DeserializeMember();
    }

    size_t Count() const { return _owned.size(); }

protected:
    std::unordered_map<uint32_t, T*> m_Datas;

private:
    std::vector<std::unique_ptr<T>> _owned;
    std::vector<const T*> _rows;  // insertion order
    mutable std::optional<std::vector<const T*>> _list;
};

}  // namespace Config::Internal
