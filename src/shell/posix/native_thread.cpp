#include "shell/core/base/native_thread.h"

#include <pthread.h>

#include <memory>
#include <string>

#include "shell/posix/system_error.h"

namespace shell {

namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> routine;
};

void* thread_main(void* argument) {
    auto* start = static_cast<ThreadStart*>(argument);
    pthread_setname_np(pthread_self(), start->name.c_str());
    start->routine();
    return nullptr;
}

}  // namespace

Status run_on_native_thread(std::string_view name, std::size_t stack_size,
                            std::function<void()> routine) {
    ThreadStart start{std::string(name), std::move(routine)};
    pthread_attr_t attributes;
    if (int error = pthread_attr_init(&attributes); error != 0) return fail(errno_text(error));
    int error = pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread{};
    if (error == 0) error = pthread_create(&thread, &attributes, &thread_main, &start);
    pthread_attr_destroy(&attributes);
    if (error != 0) return fail(errno_text(error));
    pthread_join(thread, nullptr);
    return ok();
}

}  // namespace shell
