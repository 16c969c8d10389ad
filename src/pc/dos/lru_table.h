// A table that remembers which of its entries were used last: directory listings, archive
// indexes, archive readers and cached members are each kept in one, and the least recently
// used entry is the one that goes when the table is full (or the caller wants room).
#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <utility>

template <typename Key, typename Value> class LruTable {
  public:
    // Holds at most `capacity` entries; more are dropped, least recently used first.
    explicit LruTable(std::size_t capacity = std::numeric_limits<std::size_t>::max())
        : capacity_(capacity) {}
    LruTable(const LruTable&) = delete;
    LruTable& operator=(const LruTable&) = delete;

    // The value under `key`, which becomes the most recently used; null when there is none.
    Value* find(const Key& key) {
        auto it = where_.find(key);
        if (it == where_.end()) return nullptr;
        order_.splice(order_.end(), order_, it->second);
        return &it->second->second;
    }
    // Whether `key` is there, without counting as a use.
    bool contains(const Key& key) const { return where_.count(key) != 0; }

    // Puts `value` under `key` (in place of what was there) as the most recently used.
    Value& put(const Key& key, Value value) {
        auto it = where_.find(key);
        if (it != where_.end()) {
            order_.splice(order_.end(), order_, it->second);
            it->second->second = std::move(value);
            return it->second->second;
        }
        order_.emplace_back(key, std::move(value));
        where_.emplace(key, std::prev(order_.end()));
        while (order_.size() > capacity_) take_oldest();
        return order_.back().second;
    }

    bool empty() const { return order_.empty(); }
    std::size_t size() const { return order_.size(); }

    // Removes the least recently used entry and gives its value. The table must not be empty.
    Value take_oldest() {
        Value v = std::move(order_.front().second);
        where_.erase(order_.front().first);
        order_.pop_front();
        return v;
    }
    // Removes the least recently used entry whose value `pred` holds true of; false when there
    // is none.
    template <typename Pred> bool erase_oldest_if(Pred&& pred) {
        for (auto it = order_.begin(); it != order_.end(); ++it) {
            if (!pred(std::as_const(it->second))) continue;
            where_.erase(it->first);
            order_.erase(it);
            return true;
        }
        return false;
    }

  private:
    using Order = std::list<std::pair<Key, Value>>; // least recently used first
    std::size_t capacity_;
    Order order_;
    std::map<Key, typename Order::iterator> where_;
};
