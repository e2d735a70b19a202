#pragma once
// An environment variable set (or unset) for a test's time, and put back as
// it was afterwards.
#include <cstdlib>
#include <optional>
#include <string>

namespace orv::testing {

class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? (void)::setenv(name, value, 1) : (void)::unsetenv(name);
    }
    ~EnvVar() { old_ ? (void)::setenv(name_, old_->c_str(), 1) : (void)::unsetenv(name_); }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

} // namespace orv::testing
