// Times a windowed program from outside, on a real X display (Xvfb will do):
//
//   bench_window_watch map  [--cwd DIR] PROGRAM [ARG ...]
//       from starting the program until its first top-level window is mapped;
//   bench_window_watch exit [--cwd DIR] PROGRAM [ARG ...]
//       for Zerith: waits for the splash, clicks it, waits for the main menu, closes it,
//       waits for the exit question and presses Return (its default, Yes), then times from
//       that key until the process has ended.
//
// Prints the time in seconds on one line. The program's own output is thrown away. Mapping is
// seen as the MapNotify of a child of the root window (nothing else maps windows there); keys
// and clicks go through the XTest extension, as a person's would.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now()
{
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_window_watch: %s\n", what);
    std::exit(1);
}

pid_t start(const std::string &cwd, char **argv)
{
    const pid_t pid = fork();
    if (pid < 0)
        fail("cannot fork");
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, STDIN_FILENO);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

// The next top-level window mapped, or 0 when none is within `seconds`.
Window nextMapped(Display *display, double seconds)
{
    const double until = now() + seconds;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display))
                return event.xmap.window;
        }
        const double left = until - now();
        if (left <= 0)
            return 0;
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, int(left * 1000) + 1);
    }
}

// Lets a moment pass while the events that come in are read (and dropped).
void settle(Display *display, double seconds)
{
    const double until = now() + seconds;
    while (now() < until) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        pollfd fd {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
}

void click(Display *display, Window window)
{
    XWindowAttributes attributes {};
    XGetWindowAttributes(display, window, &attributes);
    XTestFakeMotionEvent(display, -1, attributes.x + attributes.width / 2, attributes.y + attributes.height / 2,
                         CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// What a window manager sends when the user closes a window.
void askToClose(Display *display, Window window)
{
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void pressReturn(Display *display, Window window)
{
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    const KeyCode key = XKeysymToKeycode(display, XK_Return);
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
}

// Waits for the process to end, at most `seconds`; false when it did not.
bool reap(pid_t pid, double seconds)
{
    const double until = now() + seconds;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR)
            return true;
        if (now() >= until)
            return false;
        usleep(200);
    }
}

// Ends the program at once. Only the program itself: a helper it started (the D-Bus session
// bus that a program without one launches for itself) ends on its own with the display.
void end(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        fail("usage: bench_window_watch map|exit [--cwd DIR] PROGRAM [ARG ...]");
    const std::string mode = argv[1];
    int next = 2;
    std::string cwd;
    if (std::strcmp(argv[next], "--cwd") == 0 && next + 2 < argc) {
        cwd = argv[next + 1];
        next += 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        fail("cannot open the display");
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);

    const double started = now();
    const pid_t pid = start(cwd, argv + next);
    const Window first = nextMapped(display, 30);
    const double mapped = now();
    if (!first) {
        end(pid);
        fail("no window was mapped");
    }
    if (mode == "map") {
        end(pid);
        std::printf("%.6f\n", mapped - started);
        return 0;
    }
    if (mode != "exit") {
        end(pid);
        fail("unknown mode");
    }

    settle(display, 0.3);
    click(display, first);
    const Window menu = nextMapped(display, 30);
    if (!menu) {
        end(pid);
        fail("the main menu did not open");
    }
    settle(display, 1.0);
    askToClose(display, menu);
    const Window question = nextMapped(display, 10);
    if (!question) {
        end(pid);
        fail("the exit question did not come");
    }
    settle(display, 0.5);
    pressReturn(display, question);
    const double pressed = now();
    if (!reap(pid, 30)) {
        end(pid);
        fail("the program did not end");
    }
    std::printf("%.6f\n", now() - pressed);
    return 0;
}
