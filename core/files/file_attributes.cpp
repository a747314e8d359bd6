#include "core/files/file_attributes.h"

#include <acl/libacl.h>
#include <attr/error_context.h>
#include <attr/libattr.h>
#include <cerrno>
#include <sys/acl.h>

namespace margrove {

namespace {

// What libattr and libacl report a failure through: the attribute that was
// being copied when it happened (none while the ACL is).
struct CopyContext : error_context {
    const char* attribute = nullptr;
    AttributesNotKept notKept;
};

void noteFailure(error_context* context, const char*, ...) {
    const int error = errno;
    auto& copy = *static_cast<CopyContext*>(context);
    copy.notKept.names.emplace_back(copy.attribute ? copy.attribute : "ACL");
    if (copy.notKept.error == 0)
        copy.notKept.error = error;
}

// Copies what xattr.conf lets a copy keep, but the ACL, which perm_copy_fd
// has copied already.
int isCopied(const char* name, error_context* context) {
    static_cast<CopyContext*>(context)->attribute = name;
    return attr_copy_check_permissions(name, context);
}

} // namespace

AttributesNotKept copyAttributes(int from, int to) {
    CopyContext context;
    context.error = noteFailure;
    context.quote = nullptr;
    context.quote_free = nullptr;
    // A file without an ACL of its own has it in its mode, which is set.
    if (acl_extended_fd(from) == 1)
        perm_copy_fd("", from, "", to, &context);
    attr_copy_fd("", from, "", to, isCopied, &context);
    return context.notKept;
}

} // namespace margrove
