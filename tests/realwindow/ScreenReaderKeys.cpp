// The keyboard side of a screen reader, as a process of its own for the assistive scenarios. It
// asks the accessibility registry for every key the programs see, under every combination of
// modifiers, synchronously and with the right to take a key for itself, as a screen reader does to
// speak the keys and to keep its own commands from the programs. Each key is answered once the
// reader has dealt with it, after a delay of its own.
//
//   screen_reader_keys DELAY_MS [KEY...]
//
// The keys named (by the text the registry reports, such as "x" or "Insert") are taken: the reader
// answers that it has used them. Writes "ready" once it listens, then a line for each key heard:
// "+" for a press or "-" for a release, then the key's text, and " taken" for a key it took.

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

struct Reader {
    gulong delayUs = 0;
    std::set<std::string> takes;
};

gboolean OnKey(AtspiDeviceEvent* event, void* data) {
    const Reader& reader = *static_cast<Reader*>(data);
    const std::string text = event->event_string ? event->event_string : "";
    const bool take = reader.takes.count(text) != 0;
    std::printf("%c%s%s\n", event->type == ATSPI_KEY_PRESSED_EVENT ? '+' : '-', text.c_str(),
                take ? " taken" : "");
    std::fflush(stdout);
    if (reader.delayUs > 0)
        g_usleep(reader.delayUs);
    g_boxed_free(ATSPI_TYPE_DEVICE_EVENT, event);
    return take;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DELAY_MS [KEY...]\n", argv[0]);
        return 2;
    }
    Reader reader;
    reader.delayUs = static_cast<gulong>(std::strtoul(argv[1], nullptr, 10)) * 1000;
    for (int i = 2; i < argc; ++i)
        reader.takes.insert(argv[i]);

    if (atspi_init() != 0) {
        std::fprintf(stderr, "the AT-SPI client library did not start\n");
        return 1;
    }
    AtspiDeviceListener* listener = atspi_device_listener_new(OnKey, &reader, nullptr);
    const auto sync =
        static_cast<AtspiKeyListenerSyncType>(ATSPI_KEYLISTENER_SYNCHRONOUS | ATSPI_KEYLISTENER_CANCONSUME);
    const AtspiKeyEventMask both = (1 << ATSPI_KEY_PRESSED_EVENT) | (1 << ATSPI_KEY_RELEASED_EVENT);
    // The registry hands a key to a listener only under the modifiers it registered for; the
    // answer tells whether the registry could also grab the keys from the X server, which does not
    // matter here.
    for (AtspiKeyMaskType modifiers = 0; modifiers < 256; ++modifiers) {
        GError* error = nullptr;
        atspi_register_keystroke_listener(listener, nullptr, modifiers, both, sync, &error);
        if (error) {
            std::fprintf(stderr, "cannot listen to keys: %s\n", error->message);
            return 1;
        }
    }
    std::printf("ready\n");
    std::fflush(stdout);
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_main_loop_run(loop);
    return 0;
}
