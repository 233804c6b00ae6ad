/* Counts the frames painted into one X window: every drawing into it raises a damage event, and
 * the rectangles that arrive within a few milliseconds of each other are one flush. A flush that
 * covers at least MIN_AREA pixels is a frame; smaller ones (a status text, a cursor) are not.
 *
 * usage: damage_count WINDOW SECONDS [MIN_AREA]
 * prints: "frames N seconds S fps F size WxH", WxH the bounding box most frames had.
 * Build: cc -O2 -o damage_count damage_count.c -lXdamage -lXfixes -lX11 */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* Rectangles this close together belong to one paint; frames at 30 fps are 33 ms apart. */
static const double kFlushGap = 0.006;

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static int g_bBadWindow = 0;
static int OnError(Display* display, XErrorEvent* error) {
    (void)display;
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        g_bBadWindow = 1;
    }
    return 0;
}

/* The bounding boxes the frames had, and how many had each. */
enum { kSizes = 16 };
struct SizeCount {
    int width, height;
    long count;
};

static void CountSize(struct SizeCount* sizes, int width, int height) {
    for (int i = 0; i < kSizes; ++i) {
        if (sizes[i].count == 0 || (sizes[i].width == width && sizes[i].height == height)) {
            sizes[i].width = width;
            sizes[i].height = height;
            ++sizes[i].count;
            return;
        }
    }
}

struct Flush {
    double last;
    double area;
    int x1, y1, x2, y2;
};

static void Reset(struct Flush* f) {
    f->last = 0;
    f->area = 0;
    f->x1 = f->y1 = 1 << 30;
    f->x2 = f->y2 = -(1 << 30);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: damage_count WINDOW SECONDS [MIN_AREA]\n");
        return 2;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const double seconds = atof(argv[2]);
    const double minArea = argc > 3 ? atof(argv[3]) : 1.0;
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "damage_count: cannot open the display\n");
        return 1;
    }
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "damage_count: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(OnError);
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    if (g_bBadWindow) {
        fprintf(stderr, "damage_count: no window 0x%lx\n", (unsigned long)window);
        return 1;
    }

    long frames = 0;
    struct SizeCount sizes[kSizes] = {{0, 0, 0}};
    /* The first report may be the window as it stood when counting began, not a paint. */
    int skipFirst = 1;
    struct Flush flush;
    Reset(&flush);
    const double start = Now();
    const double end = start + seconds;
    const int fd = ConnectionNumber(display);
    for (;;) {
        const double now = Now();
        /* A flush is complete once no rectangle came for the gap. */
        if (flush.area > 0 && now - flush.last > kFlushGap) {
            if (skipFirst) {
                skipFirst = 0;
            } else if (flush.area >= minArea) {
                ++frames;
                CountSize(sizes, flush.x2 - flush.x1, flush.y2 - flush.y1);
            }
            Reset(&flush);
        }
        if (now >= end) {
            break;
        }
        if (XPending(display) == 0) {
            struct pollfd p = {fd, POLLIN, 0};
            const double wait = flush.area > 0 ? kFlushGap : end - now;
            if (poll(&p, 1, (int)(wait * 1000) + 1) < 0 && errno != EINTR) {
                perror("damage_count: poll");
                return 1;
            }
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != eventBase + XDamageNotify) {
            continue;
        }
        const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
        flush.last = Now();
        flush.area += (double)d->area.width * d->area.height;
        if (d->area.x < flush.x1) flush.x1 = d->area.x;
        if (d->area.y < flush.y1) flush.y1 = d->area.y;
        if (d->area.x + d->area.width > flush.x2) flush.x2 = d->area.x + d->area.width;
        if (d->area.y + d->area.height > flush.y2) flush.y2 = d->area.y + d->area.height;
        /* Raw reports come whatever the region holds; emptying it keeps the server's copy small. */
        XDamageSubtract(display, damage, None, None);
    }
    if (g_bBadWindow) {
        fprintf(stderr, "damage_count: the window went away\n");
        return 1;
    }
    const double took = Now() - start;
    int most = 0;
    for (int i = 1; i < kSizes; ++i) {
        if (sizes[i].count > sizes[most].count) {
            most = i;
        }
    }
    printf("frames %ld seconds %.2f fps %.2f size %dx%d\n", frames, took, frames / took,
           sizes[most].width, sizes[most].height);
    XDamageDestroy(display, damage);
    XCloseDisplay(display);
    return 0;
}
