#pragma once
// The base of everything the engine owns (objects, components, assets) and the weak handle Ref<T>.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
struct LifeToken {
    bool alive = true;
};
}  // namespace detail

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the process, never reused.
    std::uint64_t InstanceId() const { return id_; }
    virtual const std::string& Name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    // False once the engine has destroyed it (handles then read null).
    bool IsAlive() const { return !dead_; }

    // Shared with every Ref to this object; flips to dead on destruction.
    const std::shared_ptr<detail::LifeToken>& LifeToken() const;

  protected:
    // Called by the engine when the object is destroyed; handles read null from here on.
    void MarkDead();
    std::string name_;

  private:
    std::uint64_t id_;
    bool dead_ = false;
    mutable std::shared_ptr<detail::LifeToken> token_;
};

// Weak handle: reads as null once the object is destroyed, never dangles.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : token_(o.token_), ptr_(o.ptr_) {}

    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* p) const { return get() == p; }

    void Reset(T* p = nullptr) {
        // The object's own liveness: a component may have a member of the same name meaning something else
        // (a particle system's IsAlive asks whether particles are out).
        if (p && static_cast<const Object*>(p)->IsAlive()) {
            token_ = static_cast<const Object*>(p)->LifeToken();
            ptr_ = p;
        } else {
            token_.reset();
            ptr_ = nullptr;
        }
    }

    // Ref<U> from a Ref<T> of a base class, when the object is a U; null otherwise.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    template <class U>
    friend class Ref;
    std::shared_ptr<detail::LifeToken> token_;
    T* ptr_ = nullptr;
};

}  // namespace engine
