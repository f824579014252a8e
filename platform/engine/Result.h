#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// An error as a value, for the edges of the program: files, sockets, parsed input. A result is
// never dropped unread (the compiler refuses it): it is checked, passed on, or cast to void
// where a comment says why its failure changes nothing.
struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // On a failed result std::get throws std::bad_variant_access.
    T& value() { return std::get<0>(data_); }
    const T& value() const { return std::get<0>(data_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const std::string& error() const { return std::get<1>(data_).message; }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    // Call it only when ok() is false, since the optional is empty on success.
    const std::string& error() const { return error_->message; }

private:
    std::optional<Error> error_;
};

} // namespace engine
