// Writes the sample event file: 500 PSX records of 8192 bytes. Record n
// starts with n (two bytes, low byte first) and holds a short script that
// shows message n, waits a second and ends; the rest is zero.
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.EVT\n", argv[0]);
        return 2;
    }
    constexpr int events = 500;
    constexpr std::size_t recordSize = 8192;
    std::vector<unsigned char> file(events * recordSize, 0);
    for (int n = 0; n < events; ++n) {
        const unsigned char low = n & 0xFF;
        const unsigned char high = n >> 8;
        const unsigned char script[] = {
            low,  high,                   // the event's number
            0x10, low,  high, 0x01, 0x00, // DisplayMessage(dialog n, speaker 1, speech)
            0xF1, 0x1E, 0x00,             // Wait(30 frames)
            0xDB,                         // EventEnd
        };
        std::copy(std::begin(script), std::end(script), file.begin() + n * recordSize);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
