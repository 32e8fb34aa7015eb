#include "shell/win32/key_chord.h"

namespace shell::win32 {

namespace {

using Key = KeyChord::Key;

bool held(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

}  // namespace

KeyChord key_chord(UINT virtual_key) {
    KeyChord chord;
    chord.control = held(VK_CONTROL);
    chord.alt = held(VK_MENU);
    chord.shift = held(VK_SHIFT);
    switch (virtual_key) {
        case VK_F5:
            chord.key = Key::F5;
            break;
        case VK_LEFT:
            chord.key = Key::Left;
            break;
        case VK_RIGHT:
            chord.key = Key::Right;
            break;
        case VK_OEM_PLUS:
        case VK_ADD:
            chord.key = Key::Plus;
            break;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            chord.key = Key::Minus;
            break;
        case '0':
        case VK_NUMPAD0:
            chord.key = Key::Zero;
            break;
        default:
            // Letter keys are named by their upper-case ASCII code whatever the layout.
            if (virtual_key >= 'A' && virtual_key <= 'Z') {
                chord.key = Key::Letter;
                chord.letter = static_cast<char>(virtual_key - 'A' + 'a');
            }
            break;
    }
    return chord;
}

}  // namespace shell::win32
