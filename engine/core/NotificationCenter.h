#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Ref;

/// Named notifications, delivered synchronously on the main thread.
///
/// Observers are keyed by (target, name): `target` is any address that identifies the
/// subscriber (a game object passes `this`), so it can drop all of its subscriptions at once.
/// Game objects subscribe in onEnter and call `removeAllObservers(this)` in onExit.
///
/// `postNotification` calls the observers of the name inside the call, in subscription order.
/// Observers added while a notification is being posted are first called for the next post;
/// observers removed while it is being posted (by themselves or by another observer) are not
/// called afterwards, not even later in the same post.
class NotificationCenter {
public:
    using Callback = std::function<void(Ref* sender)>;

    static NotificationCenter* getInstance();
    /// Drops every observer; the next getInstance starts empty. Hosts call it at exit, tests
    /// between cases.
    static void destroyInstance();

    /// Subscribes `target` to `name`. A second subscription of the same (target, name)
    /// replaces the callback of the first and keeps its place in the order; when that happens
    /// during a post of `name`, neither callback is called for that post.
    void addObserver(void* target, const std::string& name, Callback callback);
    void removeObserver(void* target, const std::string& name);
    /// Removes every subscription of `target`; returns how many there were.
    int removeAllObservers(void* target);

    void postNotification(const std::string& name);
    /// `sender` is handed to every observer and kept alive (retained) until the post returns;
    /// it may be null.
    void postNotification(const std::string& name, Ref* sender);

    /// Number of subscriptions to `name` (tests and leak checks).
    std::size_t getObserverCount(const std::string& name) const;

private:
    struct Observer {
        void* target;
        Callback callback;
        bool removed = false;
    };
    using ObserverList = std::vector<std::shared_ptr<Observer>>;

    NotificationCenter() = default;
    ~NotificationCenter();

    std::unordered_map<std::string, ObserverList> _observers; // by name, subscription order
};

} // namespace engine
