// The notice a window shows over its page when the web engine under it
// fails: a bar at the top made of the window's own widgets, so it shows and
// answers whatever became of the page's process. At most one at a time, in
// Slovak. Main thread only.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "shell/core/web/engine_recovery.h"

namespace shell::gtk {

class EngineNotice {
public:
    using AnswerSink = std::function<void(NoticeAnswer)>;

    explicit EngineNotice(AnswerSink sink);
    ~EngineNotice();
    EngineNotice(const EngineNotice&) = delete;
    EngineNotice& operator=(const EngineNotice&) = delete;

    // The bar to lay over the web view.
    GtkWidget* widget() const { return bar_; }

    // "Stránka neodpovedá", with "Počkať" and "Načítať znova".
    void show_unresponsive();
    // Gave up loading the page again, with "Skúsiť znova".
    void show_gave_up();
    void hide();

private:
    void show(GtkMessageType type, const char* text,
              std::initializer_list<std::pair<const char*, NoticeAnswer>> buttons);

    static void on_response(GtkInfoBar*, int response, gpointer self);

    AnswerSink sink_;
    GtkWidget* bar_;
    GtkWidget* label_;
};

}  // namespace shell::gtk
