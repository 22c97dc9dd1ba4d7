#pragma once
// One program's window under measured input: the pointer and keys go in through XTEST, and each
// input event is answered by the rectangles repainted until the window is quiet again, and by the
// pixels whose colour it changed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Damage.h"
#include "Options.h"
#include "PanelPoints.h"

// A set of pixels of the window.
class PixelSet {
public:
    PixelSet(int w, int h) : w_(w), h_(h), bits_(static_cast<std::size_t>(w * h), 0) {}
    void Add(xsupport::Rect r);
    void Add(const PixelSet& o);
    bool At(int x, int y) const {
        return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[static_cast<std::size_t>(y * w_ + x)];
    }
    long Count() const;
    long CountOutside(const PixelSet& o) const;
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    int w_, h_;
    std::vector<std::uint8_t> bits_;
};

struct Measure {
    bool repainted = false;
    double ms = 0;      // input to the last repaint before the quiet period
    double firstMs = 0; // input to the first repaint
    int reports = 0;    // damage reports received
    std::string label;  // which input event
    PixelSet pixels;    // repainted
    PixelSet changed;   // whose colour differs afterwards
    std::vector<xsupport::Rect> rects;
    explicit Measure(int w, int h) : pixels(w, h), changed(w, h) {}
};

class Session {
public:
    Session(DamageWatch& watch, const Options& o) : watch_(watch), x_(watch.X()), o_(o) {}
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    bool Start(const std::string& exe, const std::string& display, const std::string& log, std::string* error,
               const std::vector<std::string>& extraEnv = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Point PanelAt() const { return panel_; }
    void MovePanelBy(int dx, int dy) {
        panel_.x += dx;
        panel_.y += dy;
    }

    // Waits until nothing has been repainted for the quiet period.
    void Quiet();

    // Sends input, then collects what is repainted until the quiet period.
    Measure Act(const std::function<void()>& input, bool compare = true);

    // Pointer and keys, the pointer in the window's client coordinates or the selector panel's;
    // each reaches the server before the call returns.
    void MoveToClient(Point p);
    void MoveToPanel(Point p) { MoveToClient(panel_ + p); }
    void Button(bool down);
    void Click() {
        Button(true);
        Button(false);
    }
    void KeyEvent(xsupport::Key key, bool down);
    void Key(xsupport::Key key) {
        KeyEvent(key, true);
        KeyEvent(key, false);
    }
    void Type(const std::string& text);

    // Unmeasured steps of a setup: move, click, settle.
    void ClickPanel(Point p);

    void Resize(int w, int h);
    // Maps a window of the driver's own over the whole program window, and takes it away again.
    xsupport::XSession::Window Cover();
    void Uncover(xsupport::XSession::Window c);

    // The colour of a pixel of the window.
    std::optional<xsupport::Rgb> Pixel(Point client);
    // The window's pixels.
    std::optional<xsupport::Picture> Image();
    // Writes the window as a binary PPM (for looking at what the benchmark saw).
    void Snapshot(const std::string& path);

private:
    DamageWatch& watch_;
    xsupport::XSession& x_;
    const Options& o_;
    std::optional<Watched> w_;
    int width_ = 0, height_ = 0;
    Point origin_;
    Point panel_ = kPanelAt;
};
