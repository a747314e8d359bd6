/*
 * Loads libgit2 at run time and hands out the few functions the text merge calls. The first call
 * of libgit2() opens the library, looks the functions up and initialises it; a failure is stored
 * and becomes a Refusal when the functions are asked for.
 */
#include "core/merge/libgit2_library.h"

#include "core/base/refusal.h"

#include <dlfcn.h>
#include <string>

namespace margrove {

namespace {

class Libgit2Library {
public:
    Libgit2Library() : handle_(::dlopen(MARGROVE_LIBGIT2_SONAME, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            failure_ = ::dlerror();
            return;
        }
        const auto init = function<decltype(&git_libgit2_init)>("git_libgit2_init");
        shutdown_ = function<decltype(&git_libgit2_shutdown)>("git_libgit2_shutdown");
        functions_ = {function<decltype(&git_merge_file)>("git_merge_file"),
                      function<decltype(&git_merge_file_result_free)>("git_merge_file_result_free"),
                      function<decltype(&git_error_last)>("git_error_last")};
        if (init && shutdown_ && functions_.mergeFile && functions_.freeMergeFileResult &&
            functions_.lastError)
            initialised_ = init() > 0;
    }
    ~Libgit2Library() {
        // Shutdown has to come before dlclose, which may unmap the code that shutdown_ points to.
        if (initialised_)
            shutdown_();
        if (handle_)
            ::dlclose(handle_);
    }
    Libgit2Library(const Libgit2Library&) = delete;
    Libgit2Library& operator=(const Libgit2Library&) = delete;

    const Libgit2Functions& functions() const {
        if (!initialised_)
            throw Refusal(std::string("cannot merge the texts: libgit2 (") +
                          MARGROVE_LIBGIT2_SONAME + ") cannot be loaded: " +
                          (failure_.empty() ? "it could not be initialised" : failure_));
        return functions_;
    }

private:
    template <typename Function> Function function(const char* name) {
        void* found = ::dlsym(handle_, name);
        // Only the first missing name is kept for the message.
        if (!found && failure_.empty())
            failure_ = std::string(name) + " is missing";
        return reinterpret_cast<Function>(found);
    }

    void* handle_;
    std::string failure_;
    decltype(&git_libgit2_shutdown) shutdown_ = nullptr;
    Libgit2Functions functions_{};
    bool initialised_ = false;
};

} // namespace

const Libgit2Functions& libgit2() {
    // Built once and kept until the program exits. The constructor does not throw for a library
    // that fails to load, so later calls repeat the same Refusal without trying to load again.
    static const Libgit2Library library;
    return library.functions();
}

} // namespace margrove
