// Window classes and windows: registration, creation, destruction, the
// window tree, window words, texts and geometry.
#include "wnd.h"
#include "internal.h"

#include <win16/faults.h>
#include <win16/journal.h>
#include <win16/loader.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <strings.h>

namespace win16::user {
namespace {

// Keeps a list of window classes and a map of live windows, and serves from them the calls that
// register, create, measure, move, query and destroy windows. CreateWindow finds a class, stores a
// Wnd under a new handle and then delivers the creation messages; DestroyWindow takes owned
// windows and children down first and erases the entry last. Windows refer to each other by
// handle, through find(), and a delivered message can run code that destroys a window, so a
// pointer must be looked up again after a delivery. A child's rectangle is stored relative to its
// parent's client area, and screen positions are worked out up the parent chain on demand.
std::vector<std::shared_ptr<WndClass>> g_classes;
ATOM g_next_atom = 0xC000;
bool g_controls_registered = false;
bool g_registering_controls = false;  // the layer's own classes take no program's fault

// Owns the windows. The Wnd objects stay at the same address while other handles come and go, so a
// pointer from find() holds until DestroyWindow erases that entry.
std::map<HWND, std::unique_ptr<Wnd>> g_windows;
std::vector<HWND> g_creation;  // live windows in creation order
std::vector<HWND> g_z;         // top-level windows, bottom first
HWND g_next_hwnd = 0x1000;

// Both ends are included, which leaves room for 0x3000 (12288) windows at once.
constexpr HWND kFirstHwnd = 0x1000, kLastHwnd = 0x3FFF;

// Class names match without regard to case, so "BUTTON" finds "Button". `b` must not be null.
bool same_name(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

void ensure_control_classes()
{
    if (g_controls_registered)
        return;
    // Set before the registration, not after: register_control_classes comes back through
    // RegisterClass, which calls this function again, and the flag ends that recursion.
    g_controls_registered = true;
    g_registering_controls = true;
    register_control_classes();
    g_registering_controls = false;
}

// Local classes of the instance first, then the global ones.
std::shared_ptr<WndClass> lookup_class(const char *name, HINSTANCE inst)
{
    // A lookup may come before any RegisterClass call, so the control classes are put in place
    // here too.
    ensure_control_classes();
    for (auto &c : g_classes)
        if (!c->global && c->instance == inst && same_name(c->name, name))
            return c;
    for (auto &c : g_classes)
        if (c->global && same_name(c->name, name))
            return c;
    return nullptr;
}

// Handles are given out in a circle, 0x3FFF being followed by 0x1000, so a freed handle is not
// used again until the counter comes round to it. Handles still in use are skipped; 0 means that
// the whole range is taken.
HWND new_handle()
{
    for (int tries = 0; tries <= kLastHwnd - kFirstHwnd; ++tries) {
        HWND h = g_next_hwnd;
        g_next_hwnd = h == kLastHwnd ? kFirstHwnd : HWND(h + 1);
        if (!g_windows.count(h))
            return h;
    }
    return 0;
}

// A null name becomes an empty text, and a numbered resource becomes "#" and its number: 5 gives
// "#5", the form that the static control's icon loader reads.
std::string name_text(LPCSTR name)
{
    if (!name)
        return {};
    if (IS_INTRESOURCE(name))
        return "#" + std::to_string(LOWORD((uintptr_t)name));
    return name;
}

void erase_from(std::vector<HWND> &v, HWND h)
{
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
}

}  // namespace

// Null for 0 or for a handle whose window is gone, so callers can use it both as lookup and as
// validity test.
Wnd *find(HWND hwnd)
{
    auto it = g_windows.find(hwnd);
    return it == g_windows.end() ? nullptr : it->second.get();
}

bool is_child_style(const Wnd &w)
{
    return (w.style & WS_CHILD) != 0;
}

// Climbs through child windows only and does not go on to an owner. A top-level window gives
// itself, an unknown handle 0.
HWND top_level_of(HWND hwnd)
{
    Wnd *w = find(hwnd);
    while (w && is_child_style(*w) && find(w->parent))
        w = find(w->parent);
    return w ? w->hwnd : 0;
}

// A reference to the live list, bottom first, so a caller can reorder the windows through it.
std::vector<HWND> &z_order()
{
    return g_z;
}

// Returns a copy, so a caller can create or destroy windows while it walks the list; it must then
// check that each handle is still live.
std::vector<HWND> all_windows()
{
    return g_creation;
}

// The width of frame, caption and scroll bars on each side. The first matching frame style wins.
// With WS_THICKFRAME, WS_CAPTION and WS_VSCROLL the frame is 4, which gives left 4, top 4 + 20 =
// 24, right 4 + 16 = 20 and bottom 4.
RECT nc_insets(DWORD style, bool child)
{
    INT frame = 0;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; testing for a
    // non-zero result would take a plain border for a caption.
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    // The low style bits of a child belong to its control class, so DS_MODALFRAME is looked at
    // only for windows that are not children.
    const bool modal = !child && (style & DS_MODALFRAME);
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (modal || (style & WS_CAPTION) == WS_DLGFRAME)
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    RECT r{frame, frame, frame, frame};
    if (caption)
        r.top += GetSystemMetrics(SM_CYCAPTION);
    if (style & WS_VSCROLL)
        r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

RECT sysmenu_box(const Wnd &w)
{
    // The caption bar lies above the scroll bars: they do not move the box.
    const RECT wr = window_screen_rect(w);
    const RECT in = nc_insets(w.style & ~(WS_VSCROLL | WS_HSCROLL), is_child_style(w));
    const INT size = INT(GetSystemMetrics(SM_CYCAPTION));
    // The top inset includes the caption, so taking its height off again leads back to the
    // caption's top edge. For a window at (100, 50) with a 4-pixel frame the box runs from (104,
    // 54) to (124, 74).
    const INT top = INT(wr.top + in.top - size);
    return RECT{INT(wr.left + in.left), top, INT(wr.left + in.left + size), INT(top + size)};
}

// Works with client_screen_rect in mutual recursion, one parent at a time, until a window without
// WS_CHILD ends the climb. A child stored at x = 10 in a parent whose client area starts at 104 on
// the screen has its left edge at 114.
RECT window_screen_rect(const Wnd &w)
{
    RECT r = w.rect;
    if (is_child_style(w)) {
        if (Wnd *p = find(w.parent)) {
            RECT pc = client_screen_rect(*p);
            r.left += pc.left, r.right += pc.left;
            r.top += pc.top, r.bottom += pc.top;
        }
    }
    return r;
}

RECT client_screen_rect(const Wnd &w)
{
    RECT r = window_screen_rect(w);
    RECT in = nc_insets(w.style, is_child_style(w));
    r.left += in.left, r.top += in.top;
    // A window smaller than its frame and bars gets an empty client area, not one with a negative
    // width or height.
    r.right = std::max(r.left, INT(r.right - in.right));
    r.bottom = std::max(r.top, INT(r.bottom - in.bottom));
    return r;
}

// Rectangles that only touch, or do not meet, give the all-zero rectangle, which stays empty when
// it is intersected again.
RECT intersect_rect(RECT a, const RECT &b)
{
    a.left = std::max(a.left, b.left), a.top = std::max(a.top, b.top);
    a.right = std::min(a.right, b.right), a.bottom = std::min(a.bottom, b.bottom);
    if (a.right <= a.left || a.bottom <= a.top)
        return RECT{};
    return a;
}

// Cuts `r` by the client area of each ancestor and last by the 640 x 480 screen. Overlapping
// siblings and other top-level windows are not taken into account.
static RECT clip_by_ancestors(RECT r, const Wnd &w)
{
    const Wnd *p = is_child_style(w) ? find(w.parent) : nullptr;
    while (p) {
        r = intersect_rect(r, client_screen_rect(*p));
        p = is_child_style(*p) ? find(p->parent) : nullptr;
    }
    return intersect_rect(
        r, RECT{0, 0, INT(GetSystemMetrics(SM_CXSCREEN)), INT(GetSystemMetrics(SM_CYSCREEN))});
}

RECT visible_client(const Wnd &w)
{
    return clip_by_ancestors(client_screen_rect(w), w);
}

RECT visible_window(const Wnd &w)
{
    return clip_by_ancestors(window_screen_rect(w), w);
}

// A child counts as visible only if its own WS_VISIBLE bit and those of its ancestors are set. The
// owner of a top-level window plays no part.
bool truly_visible(const Wnd &w)
{
    const Wnd *p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE))
            return false;
        p = is_child_style(*p) ? find(p->parent) : nullptr;
    }
    return true;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

namespace {

// A module that leaves memory takes its classes with it, and the windows
// of those classes first: their procedures are gone with its code.
void drop_module_classes(HINSTANCE module)
{
    // The handles are gathered first because DestroyWindow removes entries from g_creation, which
    // would upset a loop running over it.
    std::vector<HWND> doomed;
    for (HWND h : g_creation) {
        auto it = g_windows.find(h);
        if (it != g_windows.end() && it->second->cls->instance == module)
            doomed.push_back(h);
    }
    // Destroying one window can take its children and owned windows along, and these may be in the
    // list too, hence the check.
    for (HWND h : doomed)
        if (IsWindow(h))
            DestroyWindow(h);
    std::erase_if(g_classes,
                  [module](const std::shared_ptr<WndClass> &c) { return c->instance == module; });
}

}  // namespace

// Returns the new class atom, or 0 for bad arguments, an injected fault or a name already taken.
ATOM WINAPI RegisterClass(const WNDCLASS FAR *lpwc)
{
    // The initialiser of a static runs once, at the first call, so the listener is added a single
    // time; the comma expression only supplies a value.
    static const bool listening = (add_unload_listener(drop_module_classes), true);
    (void)listening;
    if (!lpwc || !lpwc->lpszClassName || IS_INTRESOURCE(lpwc->lpszClassName) ||
        !lpwc->lpfnWndProc || lpwc->cbClsExtra < 0 || lpwc->cbWndExtra < 0)
        return 0;
    // The predefined classes come first, so that a registration fault set
    // for a program's class is never used up by the layer's own.
    ensure_control_classes();
    if (!g_registering_controls && faults::take_register())
        return 0;
    const bool global = (lpwc->style & CS_GLOBALCLASS) != 0;
    // A global class clashes with any global of the same name, a local one only with a local of
    // the same instance. A program may thus register its own local "Button" beside a global one,
    // and lookup_class will prefer it.
    for (auto &c : g_classes)
        if (same_name(c->name, lpwc->lpszClassName) && (c->global == global) &&
            (global || c->instance == lpwc->hInstance))
            return 0;
    auto c = std::make_shared<WndClass>();
    c->name = lpwc->lpszClassName;
    c->style = lpwc->style;
    c->proc = lpwc->lpfnWndProc;
    c->cls_extra = lpwc->cbClsExtra;
    c->wnd_extra = lpwc->cbWndExtra;
    c->instance = lpwc->hInstance;
    c->icon = lpwc->hIcon;
    c->cursor = lpwc->hCursor;
    c->background = lpwc->hbrBackground;
    c->global = global;
    c->atom = g_next_atom++;
    // The step past 0xFFFF wraps to 0, which would read as failure to the caller of RegisterClass,
    // so the count starts again at 0xC000.
    if (g_next_atom == 0)
        g_next_atom = 0xC000;
    g_classes.push_back(c);
    return c->atom;
}

// A global class can be removed by any instance, a local one only by the instance that registered
// it. The first match settles the result.
BOOL WINAPI UnregisterClass(LPCSTR lpszClassName, HINSTANCE hinst)
{
    if (!lpszClassName || IS_INTRESOURCE(lpszClassName))
        return FALSE;
    for (auto it = g_classes.begin(); it != g_classes.end(); ++it) {
        auto &c = *it;
        if (!same_name(c->name, lpszClassName) || (!c->global && c->instance != hinst))
            continue;
        // Compares the class objects, not the names, so windows of another class with the same
        // name do not block the removal.
        for (auto &[h, w] : g_windows)
            if (w->cls == c)
                return FALSE;  // windows of the class still exist
        g_classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

// Returns 0 if the class or parent is missing, no handle is free, a fault is injected, or the
// window refuses or does not survive its creation messages.
HWND WINAPI CreateWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, INT x, INT y,
                         INT nWidth, INT nHeight, HWND hwndParent, HMENU hmenu, HINSTANCE hinst,
                         void FAR *lpvCreateParams)
{
    if (!lpszClassName || IS_INTRESOURCE(lpszClassName))
        return 0;
    auto cls = lookup_class(lpszClassName, hinst);
    if (!cls)
        return 0;
    // Asked only after the class is found, so a call with an unknown class name does not use up a
    // fault.
    if (faults::take_window(cls->name))
        return 0;
    const bool child = (dwStyle & WS_CHILD) != 0;
    if (child && !find(hwndParent))
        return 0;  // a child window needs a parent
    if (hwndParent && !find(hwndParent))
        return 0;
    const HWND hwnd = new_handle();
    if (!hwnd)
        return 0;

    // Overlapped windows always have a caption, as on Windows.
    if (!child && !(dwStyle & WS_POPUP))
        dwStyle |= WS_CAPTION | WS_CLIPSIBLINGS;
    // A default x replaces y as well, whatever the caller passed, and a default width likewise
    // replaces the height. This must come before the clamping below, which would turn the negative
    // marker into 0.
    if (x == CW_USEDEFAULT)
        x = 20, y = 20;
    if (nWidth == CW_USEDEFAULT)
        nWidth = 400, nHeight = 300;
    nWidth = std::max<INT>(nWidth, 0);
    nHeight = std::max<INT>(nHeight, 0);

    auto owned = std::make_unique<Wnd>();
    Wnd &w = *owned;
    w.hwnd = hwnd;
    w.cls = cls;
    w.text = name_text(lpszWindowName);
    // The window stays hidden while its creation messages run; WS_VISIBLE is acted on at the end,
    // from dwStyle, which still holds it.
    w.style = dwStyle & ~WS_VISIBLE;
    w.instance = hinst;
    w.rect = RECT{x, y, INT(x + nWidth), INT(y + nHeight)};
    w.extra.assign(size_t(cls->wnd_extra), 0);
    // For a child, hmenu carries the control's id. For other windows hwndParent names an owner,
    // and if that is itself a child, its top-level window becomes the owner instead.
    if (child) {
        w.parent = hwndParent;
        w.id = INT(hmenu);
    } else if (hwndParent) {
        w.owner = top_level_of(hwndParent);
    }
    // The window enters the map and lists before the first message, so that its procedure can
    // already use the handle. The move passes on the pointer only, and the Wnd stays where it is.
    g_windows[hwnd] = std::move(owned);
    g_creation.push_back(hwnd);
    if (child)
        find(hwndParent)->children.push_back(hwnd);
    else
        g_z.push_back(hwnd);

    CREATESTRUCT cs{};
    cs.lpCreateParams = lpvCreateParams;
    cs.hInstance = hinst;
    cs.hMenu = hmenu;
    cs.hwndParent = hwndParent;
    cs.cy = nHeight;
    cs.cx = nWidth;
    cs.y = y;
    cs.x = x;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    // The procedure can refuse with 0 here, or with -1 at WM_CREATE, or destroy the window itself.
    // In that last case the DestroyWindow below finds nothing and just returns FALSE.
    if (!deliver(hwnd, WM_NCCREATE, 0, LPARAM(&cs)) || !find(hwnd)) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (deliver(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1 || !find(hwnd)) {
        DestroyWindow(hwnd);
        return 0;
    }
    RECT cr;
    GetClientRect(hwnd, &cr);
    deliver(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
    // The WM_SIZE handler may have destroyed the window, so it is looked up again before its
    // position is read.
    if (Wnd *c = find(hwnd)) {
        RECT in = nc_insets(c->style, child);
        deliver(hwnd, WM_MOVE, 0, MAKELPARAM(c->rect.left + in.left, c->rect.top + in.top));
    }
    if (!find(hwnd))
        return 0;
    // Pairs the journal entries: a window that goes before this point is recorded neither as
    // created nor as destroyed.
    find(hwnd)->created = true;
    journal().window_created(hwnd);
    if (dwStyle & WS_VISIBLE) {
        if (child) {
            find(hwnd)->style |= WS_VISIBLE;
            invalidate_all(hwnd, true);
        } else {
            // The show of a window created visible is the window manager's, not a
            // ShowWindow call of the program: it is not journalled.
            show_window(hwnd, SW_SHOW);
        }
    }
    return find(hwnd) ? hwnd : 0;
}

// Order matters: owned windows, hiding, WM_DESTROY, children, WM_NCDESTROY, and only then removal
// from the lists and the map.
BOOL WINAPI DestroyWindow(HWND hwnd)
{
    Wnd *w = find(hwnd);
    if (!w || w->destroying)
        return FALSE;
    // A handler that calls DestroyWindow on the same window again gets FALSE. The entry is
    // therefore erased only by this outer call, which is why the later find(hwnd) results are used
    // without a null check.
    w->destroying = true;
    const bool child = is_child_style(*w);

    // Owned windows go first, the newest first.
    std::vector<HWND> owned;
    for (HWND h : g_creation)
        if (Wnd *o = find(h); o && !is_child_style(*o) && o->owner == hwnd)
            owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        DestroyWindow(*it);

    w = find(hwnd);
    // Hidden before WM_DESTROY is delivered; the area it covered is handed to the parent, or to
    // the screen, for redrawing.
    if (w->style & WS_VISIBLE) {
        w->style &= ~WS_VISIBLE;
        if (child)
            invalidate_all(w->parent, true);
        else
            screen_changed();
    }
    window_going(hwnd);

    deliver(hwnd, WM_DESTROY, 0, 0);
    w = find(hwnd);
    // A copy, because each child erases itself from its parent's `children` as it goes. It is
    // taken after WM_DESTROY, so children that the handler added or removed are accounted for.
    std::vector<HWND> kids = w->children;
    for (HWND k : kids)
        DestroyWindow(k);
    deliver(hwnd, WM_NCDESTROY, 0, 0);

    w = find(hwnd);
    if (child) {
        if (Wnd *p = find(w->parent))
            erase_from(p->children, hwnd);
    }
    // Read before the erase, which frees the Wnd.
    const bool was_created = w->created;
    erase_from(g_z, hwnd);
    erase_from(g_creation, hwnd);
    forget_messages(hwnd);
    g_windows.erase(hwnd);
    if (was_created)
        journal().window_destroyed(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd)
{
    return find(hwnd) != nullptr;
}

BOOL WINAPI IsWindowVisible(HWND hwnd)
{
    Wnd *w = find(hwnd);
    return w && truly_visible(*w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd)
{
    Wnd *w = find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

// True at any depth, so a grandchild counts. A window is not its own child, and the climb ends at
// a top-level window, so ownership does not count.
BOOL WINAPI IsChild(HWND hwndParent, HWND hwndChild)
{
    Wnd *w = find(hwndChild);
    while (w && is_child_style(*w)) {
        if (w->parent == hwndParent)
            return TRUE;
        w = find(w->parent);
    }
    return FALSE;
}

// As on Windows 3.1, the parent of a top-level window is its owner.
HWND WINAPI GetParent(HWND hwnd)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    return is_child_style(*w) ? w->parent : w->owner;
}

HWND WINAPI GetWindow(HWND hwnd, UINT fuRel)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    if (fuRel == GW_CHILD)
        return w->children.empty() ? 0 : w->children.front();
    if (fuRel == GW_OWNER)
        return is_child_style(*w) ? 0 : w->owner;
    // Siblings, from the top of the z-order: children in creation order,
    // top-level windows from the topmost down.
    std::vector<HWND> sib;
    // g_z is kept bottom first and is reversed here. With A, B, C in g_z the siblings are C, B, A:
    // the first is C, and the next after C is B.
    if (is_child_style(*w))
        sib = find(w->parent)->children;
    else
        sib.assign(g_z.rbegin(), g_z.rend());
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    switch (fuRel) {
    case GW_HWNDFIRST:
        return sib.front();
    case GW_HWNDLAST:
        return sib.back();
    case GW_HWNDNEXT:
        return (it == sib.end() || it + 1 == sib.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV:
        return (it == sib.end() || it == sib.begin()) ? 0 : *(it - 1);
    default:
        return 0;
    }
}

void WINAPI SetWindowText(HWND hwnd, LPCSTR lpsz)
{
    // Goes through the window procedure, so a control can react to its new text, as an icon static
    // does by loading another icon.
    if (find(hwnd))
        SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(lpsz));
}

INT WINAPI GetWindowText(HWND hwnd, LPSTR lpsz, INT cbMax)
{
    if (!lpsz || cbMax <= 0)
        return 0;
    // Ends the string before anything can fail, so an unknown window leaves an empty text in the
    // buffer.
    lpsz[0] = 0;
    if (!find(hwnd))
        return 0;
    return INT(SendMessage(hwnd, WM_GETTEXT, WPARAM(cbMax), LPARAM(lpsz)));
}

INT WINAPI GetWindowTextLength(HWND hwnd)
{
    return find(hwnd) ? INT(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

// The window's extra bytes (cbWndExtra); outside them a read gives 0 and a
// write does nothing.
template <class T>
static T read_extra(const Wnd &w, INT offset)
{
    T v = 0;
    // The whole value must fit: with 4 extra bytes a WORD at offset 2 is read, one at offset 3
    // gives 0. The copy by memcpy allows odd offsets.
    if (offset >= 0 && size_t(offset) + sizeof(v) <= w.extra.size())
        std::memcpy(&v, &w.extra[size_t(offset)], sizeof(v));
    return v;
}

template <class T>
static void write_extra(Wnd &w, INT offset, T v)
{
    if (offset >= 0 && size_t(offset) + sizeof(v) <= w.extra.size())
        std::memcpy(&w.extra[size_t(offset)], &v, sizeof(v));
}

LONG WINAPI GetWindowLong(HWND hwnd, INT nOffset)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    // Offsets from 0 up address the extra bytes; negative ones name the window's fixed fields.
    if (nOffset >= 0)
        return read_extra<LONG>(*w, nOffset);
    switch (nOffset) {
    case GWL_STYLE:
        return LONG(w->style);
    case GWW_ID:
        return w->id;
    case GWW_HINSTANCE:
        return w->instance;
    case GWW_HWNDPARENT:
        return GetParent(hwnd);
    default:
        return 0;  // GWL_WNDPROC does not fit a LONG here
    }
}

// Returns the former value, which is why it is read first. A negative offset other than GWL_STYLE
// and GWW_ID changes nothing, yet still returns what GetWindowLong gives for it.
LONG WINAPI SetWindowLong(HWND hwnd, INT nOffset, LONG nVal)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    LONG old = GetWindowLong(hwnd, nOffset);
    if (nOffset >= 0) {
        write_extra(*w, nOffset, nVal);
        return old;
    }
    if (nOffset == GWL_STYLE) {
        // The WS_VISIBLE bit follows ShowWindow, not this call.
        w->style = (DWORD(nVal) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        invalidate_all(hwnd, true);
    } else if (nOffset == GWW_ID) {
        w->id = INT(nVal);
    }
    return old;
}

WORD WINAPI GetWindowWord(HWND hwnd, INT nOffset)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    if (nOffset >= 0)
        return read_extra<WORD>(*w, nOffset);
    // Keeps the low 16 bits of the long value.
    return WORD(GetWindowLong(hwnd, nOffset));
}

WORD WINAPI SetWindowWord(HWND hwnd, INT nOffset, WORD wVal)
{
    Wnd *w = find(hwnd);
    if (!w)
        return 0;
    WORD old = GetWindowWord(hwnd, nOffset);
    // Besides the extra bytes only the id can be set through this call; other negative offsets
    // just return their value.
    if (nOffset >= 0) {
        write_extra(*w, nOffset, wVal);
    } else if (nOffset == GWW_ID) {
        w->id = INT(wVal);
    }
    return old;
}

INT WINAPI GetClassName(HWND hwnd, LPSTR lpszClassName, INT cchClassName)
{
    Wnd *w = find(hwnd);
    if (!lpszClassName || cchClassName <= 0)
        return 0;
    lpszClassName[0] = 0;
    if (!w)
        return 0;
    // One byte is kept for the terminator: a buffer of 4 receives "Sta" of "Static", and the
    // result is 3.
    size_t n = std::min(w->cls->name.size(), size_t(cchClassName - 1));
    std::memcpy(lpszClassName, w->cls->name.data(), n);
    lpszClassName[n] = 0;
    return INT(n);
}

void WINAPI GetClientRect(HWND hwnd, LPRECT lprc)
{
    if (!lprc)
        return;
    *lprc = RECT{};
    if (Wnd *w = find(hwnd)) {
        RECT c = client_screen_rect(*w);
        *lprc = RECT{0, 0, INT(c.right - c.left), INT(c.bottom - c.top)};
    }
}

void WINAPI GetWindowRect(HWND hwnd, LPRECT lprc)
{
    if (!lprc)
        return;
    *lprc = RECT{};
    if (Wnd *w = find(hwnd))
        *lprc = window_screen_rect(*w);
}

BOOL WINAPI AdjustWindowRect(LPRECT lprc, DWORD dwStyle, BOOL fMenu)
{
    (void)fMenu;  // no window of this system has a menu bar
    if (!lprc)
        return FALSE;
    // The reverse of client_screen_rect: it grows a client rectangle to the window around it. With
    // WS_CAPTION alone, (0, 0, 100, 50) becomes (-1, -21, 101, 51).
    RECT in = nc_insets(dwStyle, (dwStyle & WS_CHILD) != 0);
    lprc->left -= in.left, lprc->top -= in.top;
    lprc->right += in.right, lprc->bottom += in.bottom;
    return TRUE;
}

void WINAPI MoveWindow(HWND hwnd, INT nLeft, INT nTop, INT nWidth, INT nHeight, BOOL fRepaint)
{
    Wnd *w = find(hwnd);
    if (!w)
        return;
    (void)fRepaint;  // the screen is always brought up to date
    nWidth = std::max<INT>(nWidth, 0);
    nHeight = std::max<INT>(nHeight, 0);
    const RECT old = w->rect;
    const bool visible = truly_visible(*w);
    // The place being left must be marked while w->rect still holds it; the new place follows once
    // the rectangle is changed.
    if (visible) {
        if (is_child_style(*w))
            invalidate_all(w->parent, true);
        else
            screen_changed();
    }
    w->rect = RECT{nLeft, nTop, INT(nLeft + nWidth), INT(nTop + nHeight)};
    if (visible)
        invalidate_all(hwnd, true);
    // Each message is sent only if its part changed. WM_MOVE carries the client area's corner, in
    // the parent's client coordinates for a child and in screen coordinates otherwise.
    if (old.left != nLeft || old.top != nTop) {
        RECT in = nc_insets(w->style, is_child_style(*w));
        deliver(hwnd, WM_MOVE, 0, MAKELPARAM(nLeft + in.left, nTop + in.top));
    }
    // The WM_MOVE handler may have destroyed the window, so `w` is not used from here on.
    if (find(hwnd) && (old.right - old.left != nWidth || old.bottom - old.top != nHeight)) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        deliver(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cr.right, cr.bottom));
    }
}

// A sign of 1 turns client into screen coordinates and -1 turns them back: with the client area at
// x = 104, 5 becomes 109 and 109 becomes 5. An unknown window leaves the point as it is.
static void shift_point(HWND hwnd, LPPOINT lppt, int sign)
{
    Wnd *w = find(hwnd);
    if (!w || !lppt)
        return;
    RECT c = client_screen_rect(*w);
    lppt->x = INT(lppt->x + sign * c.left);
    lppt->y = INT(lppt->y + sign * c.top);
}

void WINAPI ClientToScreen(HWND hwnd, LPPOINT lppt)
{
    shift_point(hwnd, lppt, 1);
}

void WINAPI ScreenToClient(HWND hwnd, LPPOINT lppt)
{
    shift_point(hwnd, lppt, -1);
}

INT WINAPI GetSystemMetrics(INT nIndex)
{
    switch (nIndex) {
    case SM_CXSCREEN:
        return 640;
    case SM_CYSCREEN:
        return 480;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 20;
    // nc_insets uses the CX widths of border and dialog frame on all four sides, so each CX value
    // has to stay equal to its CY value.
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    default:
        return 0;
    }
}

// The colours of the standard Windows 3.1 scheme.
DWORD WINAPI GetSysColor(INT nIndex)
{
    struct Pair {
        INT index;
        COLORREF colour;
    };
    static constexpr Pair colours[] = {
        {COLOR_SCROLLBAR, RGB(192, 192, 192)},
        {COLOR_BACKGROUND, RGB(0, 128, 128)},
        {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
        {COLOR_INACTIVECAPTION, RGB(255, 255, 255)},
        {COLOR_MENU, RGB(255, 255, 255)},
        {COLOR_WINDOW, RGB(255, 255, 255)},
        {COLOR_WINDOWFRAME, RGB(0, 0, 0)},
        {COLOR_MENUTEXT, RGB(0, 0, 0)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_CAPTIONTEXT, RGB(255, 255, 255)},
        {COLOR_ACTIVEBORDER, RGB(192, 192, 192)},
        {COLOR_INACTIVEBORDER, RGB(192, 192, 192)},
        {COLOR_APPWORKSPACE, RGB(255, 255, 255)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_BTNFACE, RGB(192, 192, 192)},
        {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},
        {COLOR_BTNTEXT, RGB(0, 0, 0)},
        {COLOR_INACTIVECAPTIONTEXT, RGB(0, 0, 0)},
        {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
    };
    for (const Pair &p : colours)
        if (p.index == nIndex)
            return p.colour;
    // An unlisted index gives 0, which a caller cannot tell from black.
    return 0;
}
