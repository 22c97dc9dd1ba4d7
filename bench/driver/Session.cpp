/*
 * Drives one program window and records how it answers input. Start launches the program, stores
 * the window's place and size and gives it the focus; the other window operations rely on that
 * having succeeded. Act brackets an input with two optional screen grabs and gathers the damage
 * reports in between, so a Measure tells repainted pixels from those that really changed colour.
 * PixelSet holds both kinds as one byte per pixel.
 */
#include "Session.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

void PixelSet::Add(xsupport::Rect r) {
    // Clips to the window: in a set 100 wide, x 95 with width 10 fills columns 95 to 99. For x -20
    // with width 10 the right edge is -10, left of x0, and the max below turns that into an empty
    // range.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, w_), y1 = std::min(r.y + r.height, h_);
    for (int y = y0; y < y1; ++y)
        std::fill(bits_.begin() + y * w_ + x0, bits_.begin() + y * w_ + std::max(x0, x1), 1);
}

void PixelSet::Add(const PixelSet& o) {
    // Both sets must have the same dimensions, because pixels are matched by plain index. Or-ing
    // zeros and ones keeps the bytes at 0 or 1, which Count relies on.
    for (std::size_t i = 0; i < bits_.size(); ++i)
        bits_[i] |= o.bits_[i];
}

long PixelSet::Count() const {
    return std::count(bits_.begin(), bits_.end(), 1);
}

long PixelSet::CountOutside(const PixelSet& o) const {
    long n = 0;
    for (std::size_t i = 0; i < bits_.size(); ++i)
        n += bits_[i] && !o.bits_[i];
    return n;
}

bool Session::Start(const std::string& exe, const std::string& display, const std::string& log,
                    std::string* error, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = ProgramEnv(display);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    // Once this is set the destructor finishes the program, even if Start fails further down.
    // `error` must point to a string, as each failure writes to it.
    w_ = watch_.Start(exe, env, log);
    if (!w_) {
        *error = "the program's window did not appear";
        return false;
    }
    const auto area = x_.Area(w_->window);
    if (!area) {
        *error = "the program's window is not viewable";
        return false;
    }
    width_ = area->width;
    height_ = area->height;
    origin_ = {area->x, area->y};
    Quiet();
    // Keyboard input goes to the window, and the toolkit sees it as the active window.
    x_.Focus(w_->window);
    Quiet();
    return true;
}

Session::~Session() {
    if (w_)
        watch_.Finish(*w_);
}

void Session::Quiet() {
    watch_.WaitQuiet(*w_, std::chrono::milliseconds(o_.quietMs), std::chrono::milliseconds(5000));
}

Measure Session::Act(const std::function<void()>& input, bool compare) {
    // Clears out earlier damage first, so that it is not charged to this input. The first grab
    // also comes before the clock starts and does not add to the times.
    watch_.Drain();
    Measure m(width_, height_);
    std::optional<xsupport::Picture> before;
    if (compare)
        before = Image();
    if (o_.trace)
        std::printf("[trace] %.6f input\n", WallNow());
    const auto t0 = Clock::now();
    input();
    const auto last = watch_.WaitQuiet(*w_, std::chrono::milliseconds(o_.quietMs),
                                       std::chrono::milliseconds(3000), [&](const xsupport::Rect& r) {
                                           if (m.reports++ == 0)
                                               m.firstMs = Ms(Clock::now() - t0);
                                           if (o_.trace)
                                               std::printf("[trace] %.6f damage %dx%d+%d+%d\n", WallNow(),
                                                           r.width, r.height, r.x, r.y);
                                           m.pixels.Add(r);
                                           m.rects.push_back(r);
                                       });
    // The time runs to the last repaint, so the quiet period spent waiting is not in it. Without a
    // repaint, `repainted` stays false and `ms` stays 0.
    if (last) {
        m.repainted = true;
        m.ms = Ms(*last - t0);
    }
    // Compares the whole window, not just the damaged area. A control repainted in its old colours
    // appears in `pixels` but not in `changed`; if either grab fails, `changed` stays empty.
    if (compare) {
        const auto after = Image();
        if (before && after)
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x)
                    if (before->At(x, y) != after->At(x, y))
                        m.changed.Add({x, y, 1, 1});
    }
    return m;
}

std::optional<xsupport::Picture> Session::Image() {
    return x_.Grab({origin_.x, origin_.y, width_, height_});
}

void Session::MoveToClient(Point p) {
    x_.MoveTo(origin_ + p);
}

void Session::Button(bool down) {
    if (down)
        x_.Press(1);
    else
        x_.Release(1);
}

void Session::KeyEvent(xsupport::Key key, bool down) {
    if (down)
        x_.KeyDown(key);
    else
        x_.KeyUp(key);
}

void Session::Type(const std::string& text) {
    x_.Type(text);
}

void Session::ClickPanel(Point p) {
    MoveToPanel(p);
    // Settles between the move and the click, so the window has answered the pointer's arrival
    // before the press comes.
    Quiet();
    Click();
    Quiet();
}

void Session::Resize(int w, int h) {
    // The stored width and height stay at their values from Start, and FullRepaint depends on this
    // to find its way back.
    x_.Resize(w_->window, w, h);
}

xsupport::XSession::Window Session::Cover() {
    return x_.Cover({origin_.x, origin_.y, width_, height_});
}

void Session::Uncover(xsupport::XSession::Window c) {
    x_.Destroy(c);
}

std::optional<xsupport::Rgb> Session::Pixel(Point client) {
    const auto p = x_.Grab({origin_.x + client.x, origin_.y + client.y, 1, 1});
    if (!p)
        return std::nullopt;
    return p->At(0, 0);
}

void Session::Snapshot(const std::string& path) {
    const auto image = Image();
    if (!image)
        return;
    std::ofstream out(path, std::ios::binary);
    // The header gives width, height and the largest value, then three bytes per pixel follow, row
    // by row from the top. The casts to char keep the bit pattern, so 200 is still written as the
    // byte 200.
    out << "P6\n" << width_ << " " << height_ << "\n255\n";
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const xsupport::Rgb c = image->At(x, y);
            const char rgb[3] = {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
            out.write(rgb, 3);
        }
}
