// What the window frontend's two threads share: the newest frame and title from the Machine's
// thread to the display thread, and the keys and the window's close the other way.
#pragma once

#include "pc/bios/mouse_driver.h"
#include "pc/devices/keyboard.h"
#include "pc/devices/screen_readout.h"
#include "pc/frontend_port.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

// What the display thread hands over: a key, what the pointer did, or the window's close.
struct WindowInput {
    KeyInput key{};
    bool close = false;
    bool is_mouse = false;
    MouseInput mouse{};
};

// Each field under the mutex.
struct WindowMailbox {
    std::mutex lock;
    std::condition_variable input_arrived; // wakes the Machine's thread
    std::deque<WindowInput> input;         // bounded as the keyboard bounds what it holds back
    KeyQueueBound input_bound;
    std::atomic<bool> input_waiting{false};
    // The newest screen to show.
    std::unique_ptr<ScreenReadout> screen = std::make_unique<ScreenReadout>();
    bool frame_new = false;
    std::string title; // the window's new title, where the directory changed
    bool title_new = false;
    bool quit = false; // the frontend is being destroyed
    // Text for the clipboard from the Machine's thread, and whether the display thread put it
    // there (copied, under the mutex, then clipboard_done told).
    std::string clipboard;
    bool clipboard_new = false, clipboard_set = false;
    std::condition_variable clipboard_done;
    // The SDL event that wakes the display thread; 0 while SDL is not running.
    std::atomic<uint32_t> wake_event{0};
};

// Hands a key (dropped where the bound says so) or the close to the Machine's thread.
void window_mailbox_send(WindowMailbox& box, const WindowInput& in);
