#pragma once
// Singleton bases: the first registered object of a type is the service reached through Instance().
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

// Inspector decoration only: draws a separator in the editor.
struct SingletonComponentSeperatorAttribute {};

namespace singleton_detail {
void WarnDuplicate(const std::string& typeName);
}

// Shared registration of the component bases (SingletonComponent, NetworkSingletonComponent).
template <class T, class Base>
class SingletonRegistration : public Base {
public:
    static inline engine::Ref<T> instance;
    int Seperator0 = 0;
    bool IsDontDestroyOnLoad = false;

    static T* Instance() { return instance.get(); }
    static bool Exists() { return instance.get() != nullptr; }

    // Registers this object's component of type T, or refuses a duplicate of a living registration.
    bool SetInstance() {
        engine::GameObject* go = this->GetGameObject();
        T* mine = go->template GetComponent<T>();
        if (T* current = instance.get(); current && current->GetGameObject() && current != mine) {
            singleton_detail::WarnDuplicate(engine::TypeNameOf<T>());
            if (IsDontDestroyOnLoad) engine::Destroy(go);
            return false;
        }
        instance = mine;
        if (IsDontDestroyOnLoad) engine::DontDestroyOnLoad(go);
        return true;
    }

    // The creation step. Overrides call this first, then do their own set-up.
    void Awake() override { SetInstance(); }

    // Declares the base's editor fields; call from the derived type's Describe.
    template <class D>
    static void DescribeSingleton(engine::TypeBuilder& t) {
        t.Field("Seperator0", static_cast<int D::*>(&SingletonRegistration::Seperator0));
        t.Field("IsDontDestroyOnLoad", static_cast<bool D::*>(&SingletonRegistration::IsDontDestroyOnLoad));
    }
};

template <class T>
class SingletonComponent : public SingletonRegistration<T, engine::Behaviour> {};

// A data asset loaded by its type's name on first use; a missing one is tried again on every access.
template <class T>
class DataAssetSingletonComponent : public engine::DataAsset {
public:
    static inline engine::Ref<T> instance;

    static T* Instance() {
        if (!instance.get()) instance = engine::Assets::Load<T>(engine::TypeNameOf<T>());
        return instance.get();
    }
    static bool Exists() { return Instance() != nullptr; }
};
