#pragma once

#include <string>
#include <vector>

namespace margrove {

// What copyAttributes could not give the new file: "ACL" for the access
// control list, else each extended attribute's name, and the errno of the
// first failure.
struct AttributesNotKept {
    std::vector<std::string> names;
    int error = 0;

    bool empty() const { return names.empty(); }
};

// Gives the open file to what the open file from has beyond its owner and
// mode, as GNU cp --preserve=all does: its POSIX ACL (libacl), then every
// extended attribute that /etc/xattr.conf does not leave out (libattr). to's
// mode must be set first: the ACL then sets the group bits from its mask,
// never the other way round. What the process may not set is left out and
// returned.
AttributesNotKept copyAttributes(int from, int to);

} // namespace margrove
