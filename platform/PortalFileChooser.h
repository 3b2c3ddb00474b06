#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tessera {

// One entry of the filter list: its label and glob patterns ("*.xml").
struct PortalFilter {
    std::string label;
    std::vector<std::string> globs;
};

// A question to the desktop's file chooser (xdg-desktop-portal), UTF-8.
struct PortalRequest {
    bool save { false };
    std::string title;
    // "x11:<window id in lower-case hex>", or empty.
    std::string parentWindow;
    std::vector<PortalFilter> filters;
    std::string currentFolder; // empty: the chooser's own choice
    std::string currentName; // a save dialog's proposed name
};

struct PortalAnswer {
    enum class Outcome {
        Chosen,
        Cancelled, // the Cancel button, Escape or the dialog closed
        Unavailable, // no session bus, no portal, or the portal failed
    };
    Outcome outcome { Outcome::Unavailable };
    std::string path; // the chosen file (UTF-8), for Chosen
};

// Asks the portal of the session bus and waits for the user's answer.
// `whileWaiting` runs about every 50 ms until the answer came (the caller
// keeps its window painted). The call subscribes to the answer on the
// request path the portal will use before it asks, so no answer is missed.
PortalAnswer AskPortalFileChooser(PortalRequest const& request, std::function<void()> const& whileWaiting = {});

// A file URI's local path with its percent escapes decoded; empty for
// anything but a local "file:" URI.
std::string PathOfFileUri(std::string const& uri);

// The sender part of a request path from a unique bus name (":1.42" ->
// "1_42").
std::string RequestSenderPart(std::string const& uniqueName);

}
