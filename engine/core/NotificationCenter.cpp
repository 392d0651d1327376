/*
 * Keeps lists of subscriptions by name and calls them synchronously when that name is posted.
 * Records are shared between these lists and the snapshots of posts in progress, and the removed
 * flag is how a removal reaches a snapshot. Any code that drops a record must therefore set the
 * flag as well. There is no locking, so all calls belong on one thread.
 */
#include "core/NotificationCenter.h"

#include "base/Ref.h"
#include "base/RefPtr.h"

#include <algorithm>

namespace engine {

namespace {
NotificationCenter* s_instance = nullptr;
}

NotificationCenter* NotificationCenter::getInstance() {
    if (!s_instance) {
        s_instance = new NotificationCenter();
    }
    return s_instance;
}

void NotificationCenter::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

NotificationCenter::~NotificationCenter() {
    // A post in progress (an observer ended the centre) calls nobody after this.
    for (auto& entry : _observers) {
        for (auto& observer : entry.second) {
            observer->removed = true;
        }
    }
}

void NotificationCenter::addObserver(void* target, const std::string& name, Callback callback) {
    ObserverList& list = _observers[name];
    auto fresh = std::make_shared<Observer>(Observer{target, std::move(callback)});
    for (auto& observer : list) {
        if (observer->target == target) {
            // A fresh record, so that a post in progress (holding the old one) skips both.
            observer->removed = true;
            observer = std::move(fresh);
            return;
        }
    }
    list.push_back(std::move(fresh));
}

void NotificationCenter::removeObserver(void* target, const std::string& name) {
    auto found = _observers.find(name);
    if (found == _observers.end()) {
        return;
    }
    ObserverList& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->target == target) {
            (*it)->removed = true;
            list.erase(it);
            break;
        }
    }
    // Names without observers leave the map. The list reference is dead after this erase, while a
    // post in progress walks its own copy.
    if (list.empty()) {
        _observers.erase(found);
    }
}

int NotificationCenter::removeAllObservers(void* target) {
    int removed = 0;
    for (auto it = _observers.begin(); it != _observers.end();) {
        ObserverList& list = it->second;
        // remove_if applies the predicate exactly once to each element, so marking and counting
        // inside it is reliable.
        auto end = std::remove_if(list.begin(), list.end(), [&](const auto& observer) {
            if (observer->target != target) {
                return false;
            }
            observer->removed = true;
            ++removed;
            return true;
        });
        list.erase(end, list.end());
        // Erasing from the map invalidates the iterator, so the walk goes on from the one erase
        // returns.
        it = list.empty() ? _observers.erase(it) : std::next(it);
    }
    return removed;
}

void NotificationCenter::postNotification(const std::string& name) {
    postNotification(name, nullptr);
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    auto found = _observers.find(name);
    if (found == _observers.end()) {
        return;
    }
    // The snapshot keeps each record alive while its callback runs, even if the observer
    // removes itself; the `removed` flag skips the ones dropped during this post.
    const ObserverList snapshot = found->second;
    RefPtr<Ref> keepSender(sender);
    // The loop uses only locals and no members, so a callback may change the lists or even destroy
    // the centre.
    for (const auto& observer : snapshot) {
        if (!observer->removed) {
            observer->callback(sender);
        }
    }
}

std::size_t NotificationCenter::getObserverCount(const std::string& name) const {
    auto found = _observers.find(name);
    return found == _observers.end() ? 0 : found->second.size();
}

} // namespace engine
