#include "tools/text_file.h"

#include "platform/binary_file.h"

namespace margrove::tools {

std::string readTextFile(const std::string& path) {
    BinaryFile file = BinaryFile::openExisting(path);
    std::string text(static_cast<std::size_t>(file.size()), '\0');
    file.readExact(text.data(), text.size());
    file.close();
    return text;
}

} // namespace margrove::tools
