// Error values for the whole shell: every operation that can fail returns a
// Result<T> holding either its value or an Error with a human-readable text.
// No exceptions cross module boundaries.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace shell {

struct Error {
    std::string text;
    bool operator==(const Error&) const = default;
};

// Carries an error into a Result of any value type.
struct Failure {
    Error error;
};

inline Failure fail(std::string text) { return Failure{Error{std::move(text)}}; }
inline Failure fail(Error error) { return Failure{std::move(error)}; }

namespace detail {
[[noreturn]] inline void bad_result_access(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}
}  // namespace detail

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool has_value() const { return state_.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & { return checked(); }
    const T& value() const& { return const_cast<Result*>(this)->checked(); }
    T&& value() && { return std::move(checked()); }
    T& operator*() & { return checked(); }
    const T& operator*() const& { return const_cast<Result*>(this)->checked(); }
    T* operator->() { return &checked(); }
    const T* operator->() const { return &const_cast<Result*>(this)->checked(); }

    const Error& error() const {
        if (has_value()) detail::bad_result_access("Result::error() called on a value");
        return std::get<1>(state_);
    }

private:
    T& checked() {
        if (!has_value()) detail::bad_result_access("Result::value() called on an error");
        return std::get<0>(state_);
    }

    std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : error_(std::move(failure.error)) {}

    bool has_value() const { return !error_.has_value(); }
    explicit operator bool() const { return has_value(); }

    const Error& error() const {
        if (has_value()) detail::bad_result_access("Result::error() called on success");
        return *error_;
    }

private:
    std::optional<Error> error_;
};

using Status = Result<void>;

inline Status ok() { return {}; }

// Callers that deliberately do not act on a failure say so through this,
// so that the choice is visible at the call site.
template <class T>
void ignore_error(Result<T>&&) {}

}  // namespace shell

// Propagation, for functions that return a Result of any type:
//   VELINOR_TRY(expr);                   returns expr's error when it failed;
//   VELINOR_TRY_ASSIGN(auto name, expr);  otherwise declares or assigns its value.
#define VELINOR_TRY(expr)                                            \
    do {                                                             \
        if (auto velinor_try_status_ = (expr); !velinor_try_status_) \
            return ::shell::fail(velinor_try_status_.error());       \
    } while (false)

#define VELINOR_TRY_ASSIGN(target, expr) \
    VELINOR_TRY_ASSIGN_WITH(VELINOR_TRY_JOIN(velinor_try_result_, __LINE__), target, expr)
#define VELINOR_TRY_JOIN(a, b) VELINOR_TRY_JOIN_AGAIN(a, b)
#define VELINOR_TRY_JOIN_AGAIN(a, b) a##b
#define VELINOR_TRY_ASSIGN_WITH(result, target, expr)  \
    auto result = (expr);                              \
    if (!result) return ::shell::fail(result.error()); \
    target = std::move(result).value()
