#include "uci/input.h"

#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int input_fd = 0;
char buffer[INPUT_LINE_MAX + 1];
size_t head = 0;  // first unread byte
size_t tail = 0;  // one past the last buffered byte
bool at_end = false;
bool dropping_rest = false;  // inside the tail of an overlong line

// Reads once from the descriptor into the free end of the buffer. Returns
// false when nothing changed: the read was interrupted, or a descriptor
// that the host left non-blocking has no data yet. Any other failure ends
// the input.
bool fill_once() {
    if (head > 0) {
        std::memmove(buffer, buffer + head, tail - head);
        tail -= head;
        head = 0;
    }
    if (tail == sizeof buffer) return true;
    ssize_t n = read(input_fd, buffer + tail, sizeof buffer - tail);
    if (n > 0) {
        tail += size_t(n);
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return false;
    } else {
        at_end = true;
    }
    return true;
}

// True when a read would not wait (data or the end of input is there). With
// wait it first waits for that, as a blocking read would.
bool descriptor_ready(bool wait) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(input_fd, &set);
    timeval zero{0, 0};
    return select(input_fd + 1, &set, nullptr, nullptr, wait ? nullptr : &zero) > 0;
}

// Drops the rest of an overlong line as far as it is buffered.
void drop_overlong_rest() {
    if (!dropping_rest) return;
    const char* nl = static_cast<const char*>(std::memchr(buffer + head, '\n', tail - head));
    if (nl) {
        head = size_t(nl - buffer) + 1;
        dropping_rest = false;
    } else {
        head = tail;
    }
}

// A whole line (or the unfinished last one) is buffered.
bool line_buffered() {
    drop_overlong_rest();
    if (dropping_rest) return false;
    if (std::memchr(buffer + head, '\n', tail - head)) return true;
    if (tail - head > INPUT_LINE_MAX) return true;
    return at_end && tail > head;
}

}  // namespace

void input_reset(int fd) {
    input_fd = fd;
    head = tail = 0;
    at_end = false;
    dropping_rest = false;
}

bool input_line_ready() {
    // Take in what is there now; a partial line stays buffered.
    while (!line_buffered() && !at_end && descriptor_ready(false)) fill_once();
    return line_buffered();
}

bool input_exhausted() { return at_end && !line_buffered(); }

bool input_read_line(char* out) {
    while (!line_buffered()) {
        if (at_end) return false;
        if (!fill_once()) descriptor_ready(true);
    }
    const size_t avail = tail - head;
    const char* nl = static_cast<const char*>(std::memchr(buffer + head, '\n', avail));
    size_t len;
    if (nl && size_t(nl - (buffer + head)) <= INPUT_LINE_MAX) {
        len = size_t(nl - (buffer + head));
        std::memcpy(out, buffer + head, len);
        head += len + 1;
    } else if (avail > INPUT_LINE_MAX) {
        len = INPUT_LINE_MAX;
        std::memcpy(out, buffer + head, len);
        head += len;
        dropping_rest = true;
    } else {
        len = avail;  // last line without a line feed keeps every character
        std::memcpy(out, buffer + head, len);
        head += len;
    }
    out[len] = '\0';  // a NUL inside the line ends its text there as well
    return true;
}
