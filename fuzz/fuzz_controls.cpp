// The controls fed a disc's text and then anything a user or a program can
// do to them: an edit control (the glossary popup's) and a list box (the hit
// list) take the input's first part as their text and entries, the rest is
// a stream of keys, characters, scrolls, selections and the messages that
// take positions and line numbers.  Nothing may crash or read out of
// bounds, and what the controls report stays within their contents.
#include <windows.h>
#include <win16/faults.h>
#include <win16/headless.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Ends the run by abort, which the fuzzer records as a crash, and unlike assert it still works
// when NDEBUG is set.
void require(bool ok)
{
    if (!ok)
        abort();
}

// Any window will do as the parent; its notifications go unheard.
HWND make_parent()
{
    return CreateWindow("Static", "Parent", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 400, 300, 0,
                        0, 0, nullptr);
}

// A cursor over the input. It never fails: once the bytes run out each read gives 0, so a command
// cut short by the end of the input still runs, with zeros for its missing arguments.
struct Reader {
    const uint8_t *p;
    size_t left;
    bool more() const { return left > 0; }
    uint8_t byte()
    {
        if (!left)
            return 0;
        --left;
        return *p++;
    }
    // With a single byte left, the other half of the word is 0.
    WORD word() { return WORD(byte() | (byte() << 8)); }
};

// Does one action on the edit control, then checks what it reports. The action takes just the
// bytes it needs, so the next one starts at a different offset depending on the case. Changes such
// as read-only, selection and rectangle stay in force for later calls.
void poke_edit(HWND edit, Reader &in)
{
    char buf[300];
    // Values 0 to 10 have a case of their own; 11 falls to the default, a line scroll.
    switch (in.byte() % 12) {
    case 0: {
        static const WORD keys[] = {VK_UP,  VK_DOWN, VK_PRIOR, VK_NEXT,  VK_HOME,
                                    VK_END, VK_LEFT, VK_RIGHT, VK_DELETE};
        SendMessage(edit, WM_KEYDOWN, keys[in.byte() % std::size(keys)], 0);
        break;
    }
    case 1:
        SendMessage(edit, WM_CHAR, in.byte(), 0);
        break;
    case 2:
        SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(in.word(), in.word()));
        break;
    case 3: {
        // At most 7 bytes, and a zero among them ends the inserted text early, because c_str() is
        // read up to its first terminator. A count of 0 replaces the selection with nothing, which
        // deletes it.
        const size_t n = in.byte() % 8;
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s += char(in.byte());
        SendMessage(edit, EM_REPLACESEL, 0, LPARAM(s.c_str()));
        break;
    }
    case 4:
        SendMessage(edit, WM_VSCROLL, in.byte() % 9, MAKELPARAM(in.word(), 0));
        break;
    case 5: {
        RECT r{INT(in.word()), INT(in.word()), INT(in.word()), INT(in.word())};
        SendMessage(edit, EM_SETRECT, 0, LPARAM(&r));
        break;
    }
    case 6:
        SendMessage(edit, EM_LINEINDEX, in.word(), 0);
        SendMessage(edit, EM_LINELENGTH, in.word(), 0);
        SendMessage(edit, EM_LINEFROMCHAR, in.word(), 0);
        break;
    case 7: {
        // EM_GETLINE finds the buffer's size in its first word, so the size has to be written
        // before the message is sent. It is at most 255, less than the 300 bytes of buf, and the
        // count that comes back may not exceed it. A size of 0 allows only the answer 0.
        const WORD room = WORD(in.byte());
        std::memcpy(buf, &room, sizeof(room));
        const LRESULT n = SendMessage(edit, EM_GETLINE, in.word(), LPARAM(buf));
        require(n >= 0 && n <= room);
        break;
    }
    case 8:
        SendMessage(edit, EM_SETREADONLY, in.byte() & 1, 0);
        break;
    case 9:
        // The signed byte counts wheel notches of 120: 0xFE is -2 and gives -240. The extremes,
        // -15360 and 15240, still fit in 16 bits.
        SendMessage(edit, WM_MOUSEWHEEL, WPARAM(INT(int8_t(in.byte())) * 120), 0);
        break;
    case 10:
        SendMessage(edit, WM_LBUTTONDOWN, 0, MAKELPARAM(in.word(), in.word()));
        break;
    default:
        SendMessage(edit, EM_LINESCROLL, 0, MAKELPARAM(in.word(), 0));
        break;
    }
    // These checks follow every action, whichever case ran. The selection comes packed, start in
    // the low word and end in the high one, and must be ordered and lie within the text. Even an
    // empty text counts as one line.
    const LRESULT length = SendMessage(edit, WM_GETTEXTLENGTH, 0, 0);
    const DWORD sel = DWORD(SendMessage(edit, EM_GETSEL, 0, 0));
    require(SendMessage(edit, EM_GETLINECOUNT, 0, 0) >= 1);
    require(LOWORD(sel) <= HIWORD(sel) && HIWORD(sel) <= length);
    // The count leaves out the terminator, so 300 bytes of room allow at most 299 characters.
    require(SendMessage(edit, WM_GETTEXT, sizeof(buf), LPARAM(buf)) < LRESULT(sizeof(buf)));
}

// The list box's counterpart of poke_edit. Indexes are raw words, mostly far past the last entry,
// and deletions add up over the calls until the list may be empty.
void poke_list(HWND list, Reader &in)
{
    char buf[300];
    switch (in.byte() % 8) {
    case 0: {
        static const WORD keys[] = {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
        SendMessage(list, WM_KEYDOWN, keys[in.byte() % std::size(keys)], 0);
        break;
    }
    case 1:
        SendMessage(list, WM_CHAR, in.byte(), 0);
        break;
    case 2:
        SendMessage(list, LB_SETCURSEL, in.word(), 0);
        break;
    case 3:
        SendMessage(list, LB_DELETESTRING, in.word(), 0);
        break;
    case 4:
        SendMessage(list, LB_SETTOPINDEX, in.word(), 0);
        break;
    case 5:
        SendMessage(list, WM_VSCROLL, in.byte() % 9, MAKELPARAM(in.word(), 0));
        break;
    case 6: {
        const INT at = INT(in.word());
        const LRESULT len = SendMessage(list, LB_GETTEXTLEN, at, 0);
        // The text is fetched only if it fits with its terminator, at most 299 characters, since
        // LB_GETTEXT is given no buffer size. Both messages must agree on the length.
        if (len != LB_ERR && len < LRESULT(sizeof(buf)))
            require(SendMessage(list, LB_GETTEXT, at, LPARAM(buf)) == len);
        RECT r;
        SendMessage(list, LB_GETITEMRECT, at, LPARAM(&r));
        break;
    }
    default: {
        const char prefix[2] = {char(in.byte()), '\0'};
        SendMessage(list, LB_SELECTSTRING, in.word(), LPARAM(prefix));
        break;
    }
    }
    const LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    // In an empty list no index is below the count, so only LB_ERR passes. The top index, however,
    // may then be any value from 0 up.
    require(sel == LB_ERR || (sel >= 0 && sel < count));
    const LRESULT top = SendMessage(list, LB_GETTOPINDEX, 0, 0);
    require(top >= 0 && (count == 0 || top < count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static win16::HeadlessFrontEnd fe;
    win16::set_front_end(&fe);
    Reader in{data, size};
    // A limit that the text may not fit, as a disc's definition may not.
    const uint8_t limit = in.byte();
    // Bytes 0 to 31 give limits of 0 to 496 in steps of 16, so 5 gives 80; larger bytes pass -1.
    win16::faults::set_edit_limit(limit < 32 ? long(limit) * 16 : -1);
    // The length word is capped at 2047 and then by what is left: with 7 bytes remaining, a length
    // of 100 takes all 7 and leaves no actions.
    const size_t text_size = std::min<size_t>(in.word() % 2048, in.left);
    const std::string text(reinterpret_cast<const char *>(in.p), text_size);
    in.p += text_size, in.left -= text_size;

    HWND parent = make_parent();
    HWND edit = CreateWindow("Edit", nullptr, 0x50200044, 0, 0, INT(in.byte() + 16),
                             INT(in.byte() + 16), parent, HMENU(401), 0, nullptr);
    HWND list = CreateWindow("ListBox", nullptr, 0x50B10001, 0, 0, 200, INT(in.byte() + 16), parent,
                             HMENU(104), 0, nullptr);
    require(edit && list);
    SendMessage(edit, WM_SETTEXT, 0, LPARAM(text.c_str()));
    size_t start = 0;
    // The loop runs one step past the end so that the last line is added too. "a\nb" gives two
    // entries, "a\n" gives "a" and an empty one, and an empty text gives one empty entry.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == '\n') {
            SendMessage(list, LB_ADDSTRING, 0, LPARAM(text.substr(start, i - start).c_str()));
            start = i + 1;
        }
    // The low bit of a byte picks the control. Each turn uses up at least that byte, so the loop
    // ends.
    while (in.more()) {
        if (in.byte() & 1)
            poke_edit(edit, in);
        else
            poke_list(list, in);
    }
    UpdateWindow(parent);
    // Child windows go with their parent, so the edit control and the list end here too.
    DestroyWindow(parent);
    win16::faults::heal();
    return 0;
}
