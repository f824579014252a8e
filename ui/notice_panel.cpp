/*
 * Fills the lines of a card and switches its panel on and off; a static slot carries one text over
 * to the next start().
 */
#include "ui/notice_panel.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/widgets/Text.h"

namespace ui {

void notice_panel::start() {
    if (!pending_.empty()) {
        // show() reads the list by reference, so it is cleared afterwards.
        show(pending_);
        pending_.clear();
    }
}

void notice_panel::show(const std::vector<std::string>& text) {
    // Text beyond the card's last line is dropped.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i]->text = i < text.size() ? text[i] : std::string();
    }
    if (!text.empty()) {
        engine::Log::info("NOTICE: " + text.front());
    }
    if (panel) {
        panel->set_active(true);
    }
}

void notice_panel::close() {
    if (panel) {
        panel->set_active(false);
    }
}

bool notice_panel::showing() const {
    return panel && panel->active_self();
}

void notice_panel::tell_at_next_start(std::vector<std::string> text) {
    // A later call replaces a text still waiting.
    pending_ = std::move(text);
}

} // namespace ui
