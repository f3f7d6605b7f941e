#pragma once
// A small headless scene for tests: build it with a lambda, step frames with a fixed delta.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/time/Time.h"

namespace hm::test {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        SceneManager::Shutdown();
        SceneManager::ClearRegistry();
    }
    void TearDown() override {
        SceneManager::Shutdown();
        SceneManager::ClearRegistry();
        Engine::instance().RemoveModules();
        Time::Reset();
    }
    // Registers `builder` under `name` and loads it at once.
    Scene& Load(std::function<void(Scene&)> builder, const std::string& name = "Test") {
        SceneManager::Register(name, std::move(builder));
        SceneManager::LoadImmediately(name);
        return *SceneManager::GetActiveScene();
    }
    static Scene& scene() { return *SceneManager::GetActiveScene(); }
    static void Step(int frames = 1, float dt = 1.0f / 60.0f) { Engine::instance().Step(frames, dt); }
};

}  // namespace hm::test
