// The notice a window shows above its page when the web engine under it
// fails: a bar of the window's own controls across the top of its client
// area, so it shows and answers whatever became of the runtime's processes.
// At most one at a time, in Slovak. Main thread only.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "shell/core/base/result.h"
#include "shell/core/web/engine_recovery.h"
#include "shell/win32/win32_ptr.h"

namespace shell::win32 {

class EngineNotice {
public:
    using AnswerSink = std::function<void(NoticeAnswer)>;
    // The bar came or went: the page's place changed.
    using Resized = std::function<void()>;

    // A hidden bar in `parent`, of kNoticeWindowClass, registered with
    // window_procedure<EngineNotice>.
    static Result<std::unique_ptr<EngineNotice>> create(HWND parent, AnswerSink sink,
                                                        Resized resized);
    ~EngineNotice();
    EngineNotice(const EngineNotice&) = delete;
    EngineNotice& operator=(const EngineNotice&) = delete;

    // "Stránka neodpovedá", with "Počkať" and "Načítať znova".
    void show_unresponsive();
    // Gave up loading the page again, with "Skúsiť znova".
    void show_gave_up();
    void hide();

    // Lays the bar, while it shows, across the top of `client`; returns the
    // part left to the page.
    RECT place(const RECT& client);

    LRESULT handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

private:
    static constexpr std::size_t kAnswers = 3;

    EngineNotice(AnswerSink sink, Resized resized);

    void show(std::string_view text, std::initializer_list<NoticeAnswer> answers);
    void use_font_for(UINT dpi);
    int text_width(HWND control) const;

    AnswerSink sink_;
    Resized resized_;
    // Outlives the controls that draw with it.
    FontHandle font_;
    UINT font_dpi_ = 0;
    WindowHandle bar_;
    // Children of the bar, which destroys them.
    HWND text_ = nullptr;
    std::array<HWND, kAnswers> buttons_{};
    bool showing_ = false;
};

}  // namespace shell::win32
