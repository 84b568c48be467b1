// The real services, on Qt and the desktop.
#pragma once

#include "platform.h"

#include <memory>

namespace quillon {

// The real message boxes alone, for a program or test that fakes the rest.
std::unique_ptr<MessageService> makeQtMessages();

// Owns one real implementation of every service.
class QtPlatform {
public:
    QtPlatform();
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;
    Platform& platform() { return *platform_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<Platform> platform_;
};

} // namespace quillon
