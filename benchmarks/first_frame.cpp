// Times a program from exec until its first frame is on the screen, from
// outside: it polls the X server's pixels at the centre of the screen until
// the window's background colour shows there. Then it lets the program idle
// briefly, ends it, and reads its peak resident set size.
//
//   first_frame RUNS PROGRAM_A PROGRAM_B
//
// Runs A and B in turn (A B A B ...), RUNS pairs, on the display in $DISPLAY,
// and prints each program's median and range and the median of the B/A ratios.

#include "form1_design.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long kBackground =
    (static_cast<unsigned long>(tarnwick::form1::kFormBackground.red) << 16) |
    (static_cast<unsigned long>(tarnwick::form1::kFormBackground.green) << 8) |
    tarnwick::form1::kFormBackground.blue;

struct Run {
    double millisecondsToFrame;
    double peakRssMiB;
};

unsigned long centrePixel(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2;
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xffffff : 0;
    if (image)
        XDestroyImage(image);
    return pixel;
}

Run runOnce(Display* display, const char* program) {
    while (centrePixel(display) == kBackground) // the last window still going away
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    while (centrePixel(display) != kBackground) {
        if (Clock::now() - start > std::chrono::seconds(20)) {
            std::fprintf(stderr, "%s showed no window\n", program);
            std::exit(1);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {ms, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* name, const std::vector<Run>& runs) {
    std::vector<double> ms, rss;
    for (const Run& run : runs) {
        ms.push_back(run.millisecondsToFrame);
        rss.push_back(run.peakRssMiB);
    }
    std::printf("%-12s first frame %7.1f ms (%.1f-%.1f)   peak RSS %6.1f MiB (%.1f-%.1f)\n", name,
                median(ms), *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), median(rss),
                *std::min_element(rss.begin(), rss.end()),
                *std::max_element(rss.begin(), rss.end()));
}

std::string baseName(const char* path) {
    const std::string p(path);
    return p.substr(p.find_last_of('/') + 1);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: first_frame RUNS PROGRAM_A PROGRAM_B\n");
        return 2;
    }
    const int pairs = std::atoi(argv[1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    runOnce(display, argv[2]); // warm the file cache for both, uncounted
    runOnce(display, argv[3]);
    std::vector<Run> a, b;
    std::vector<double> timeRatios, rssRatios;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(runOnce(display, argv[2]));
        b.push_back(runOnce(display, argv[3]));
        timeRatios.push_back(b.back().millisecondsToFrame / a.back().millisecondsToFrame);
        rssRatios.push_back(b.back().peakRssMiB / a.back().peakRssMiB);
    }
    std::printf("%d pairs, run in turn\n", pairs);
    report(baseName(argv[2]).c_str(), a);
    report(baseName(argv[3]).c_str(), b);
    std::printf("%s / %s: first frame x%.2f, peak RSS x%.2f (medians of the pairs' ratios)\n",
                baseName(argv[3]).c_str(), baseName(argv[2]).c_str(), median(timeRatios),
                median(rssRatios));
    XCloseDisplay(display);
    return 0;
}
