#pragma once
#include <memory>

#include "engine/scene/SceneManager.h"

// A progress holder the loading screen watches before the load it stands for has started:
// until an operation is set it reports 0 and not done.
class FakeAsyncOperation {
public:
    float progress() const { return _asyncOperation ? _asyncOperation->progress : 0.0f; }
    bool isDone() const { return _asyncOperation && _asyncOperation->isDone; }
    void SetAsyncOperation(std::shared_ptr<engine::AsyncOperation> operation) {
        _asyncOperation = std::move(operation);
    }

private:
    std::shared_ptr<engine::AsyncOperation> _asyncOperation;
};
