// The text-mode front end: the 640 x 480 screen drawn into a grid of
// character cells and shown on a terminal through ncursesw; keys and mouse
// events of the terminal handed in as the layer's input events.
//
// One cell stands for kCellWidth x kCellHeight pixels, which lets the hit
// list dialog (about 375 x 265 pixels with its frame) fit an 80 x 25
// terminal.  Rectangles map to cells by rounding both edges, so two
// rectangles that do not overlap in pixels never share a cell.  A text takes
// one cell per character from the column of its x.
//
// A picture that a secondary window shows (an owned top-level window, not a
// dialog) is presented over the whole of the terminal's view, its frame and
// caption round the view's edge, for as long as that window is on top: in
// cells, a picture at its own size keeps its shapes but not one label.  The
// grid beneath keeps the screen as the windows drew it, which shows again
// when the window goes.  A terminal that shows pixels (sixel, or the kitty
// graphics protocol, as it answers when asked at `open`) gets the picture at
// its own pixels over the presentation's blank cells instead, scaled down
// only to fit.
//
// The cell grid works without a terminal, so that tests can draw into it
// and read it back; `open` attaches the terminal.
#pragma once

#include <win16/frontend.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace win16 {

inline constexpr int kCellWidth = 5;    // pixels per column
inline constexpr int kCellHeight = 13;  // pixels per row

// kAttrMark: the cell is a control's own mark (a button's bracket, a radio
// button's circle, a scroll bar's arrow), which a terminal that cannot dim
// shows hollow when the control is disabled.
// kAttrPicture: the cell is a half block of a picture, its two pixels in fg
// (upper) and bg (lower).
enum TtyAttr : uint8_t {
    kAttrBold = 1,
    kAttrDim = 2,
    kAttrReverse = 4,
    kAttrUnderline = 8,
    kAttrMark = 16,
    kAttrPicture = 32
};

struct TtyCell {
    char32_t ch = U' ';
    uint32_t fg = 0x000000;  // 0xRRGGBB
    uint32_t bg = 0xFFFFFF;
    uint8_t attr = 0;    // TtyAttr bits
    int16_t hit_x = -1;  // a screen pixel that lies in what was last drawn here
    int16_t hit_y = -1;  // (where a click on the cell lands), -1: the cell's centre
};

// How many colours the terminal shows.
enum class ColourDepth : uint8_t { Basic8, Cube256, Direct };

// How a terminal shows pixels, as it says when asked.
enum class TerminalGraphics : uint8_t { None, Sixel, Kitty };

class TtyFrontEnd : public FrontEnd {
public:
    TtyFrontEnd();
    ~TtyFrontEnd() override;
    TtyFrontEnd(const TtyFrontEnd &) = delete;
    TtyFrontEnd &operator=(const TtyFrontEnd &) = delete;

    // Takes over the terminal on standard input and output, or the
    // controlling terminal (/dev/tty) when either is not one.  Fails, with a
    // message for the user in `error`, when there is no terminal, the
    // terminal type is unknown or cannot place its cursor (dumb, a printing
    // terminal), or the terminal is smaller than kMinColumns x kMinRows.
    bool open(std::string &error);
    // Gives the terminal back as it was (also done by the destructor).
    void close();

    // The book's window and its boxes are laid out to show whole in these.
    static constexpr int kMinColumns = 80;
    static constexpr int kMinRows = 24;

    // ---- the front-end contract ----
    void fill(const RECT &r, COLORREF colour, const RECT &clip) override;
    void text(int x, int y, std::string_view ansi, SIZE cell, COLORREF fg, COLORREF bg, bool opaque,
              const RECT &clip) override;
    int text_width(std::string_view ansi, SIZE cell) override;
    int line_height(SIZE cell) override;
    void part(const RECT &r, const PartInfo &info, const RECT &clip) override;
    void picture(const RECT &r, const uint32_t *pixels, int width, int height,
                 const RECT &clip) override;
    void caret(bool visible, int x, int y, int height) override;
    void cursor(Cursor shape) override;
    void beep(UINT type) override;
    void clipboard(std::string_view ansi) override;
    void flush() override;
    InputEvent next_event(bool wait) override;

    // ---- the cell grid, for tests and screen captures ----
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // A cell as the terminal shows it: a presented picture over the grid.
    const TtyCell &cell(int col, int row) const;
    bool presenting() const { return presented_.on; }
    // One row of the grid as UTF-8, trailing blanks removed.
    std::string row_text(int row) const;
    bool busy() const { return busy_; }

    // The caret's cell (shown as the terminal's cursor).
    POINT caret_cell() const { return caret_; }

    // The terminal's size in cells (set by `open` and on a resize; tests set
    // it to see where the view goes) and the grid cell shown at its top left.
    void set_terminal_size(int columns, int rows);
    POINT view_origin() const;

    // ---- input decoding (fed by the terminal; tests feed it directly) ----
    // A key code as ncurses' wget_wch gives it (`is_key`: a KEY_* code,
    // else a character), with Alt held when it came after an Escape.
    void decode_key(int code, bool is_key, bool alt);
    // A key's escape sequence that the terminal's description does not name:
    // the modified keys of xterm and its kin (ESC [ 1 ; 3 D is Alt+Left:
    // the number after the semicolon is 1 + Shift 1, Alt 2, Ctrl 4, Meta 8)
    // and the plain cursor and editing keys, each also with Alt held when an
    // Escape came before it (`alt`).  False, with nothing queued, for any
    // other sequence.
    bool decode_sequence(std::string_view sequence, bool alt);
    // A mouse event at a terminal cell; `bstate` holds ncurses' BUTTON* bits.
    void decode_mouse(int col, int row, unsigned long bstate);
    // The screen pixel that a click on terminal cell (col, row) lands on.
    POINT pixel_of_cell(int col, int row) const;
    // Where the time stamps of mouse events come from (tests give their
    // own); without a clock the layer stamps them as they arrive.
    void set_clock(DWORD (*clock)()) { clock_ = clock; }
    bool has_pending() const { return !pending_.empty(); }
    InputEvent pop_pending();

private:
    struct CellRect {
        int left, top, right, bottom;
        bool empty() const { return left >= right || top >= bottom; }
    };
    struct Frame {
        RECT px;         // the frame's rectangle in pixels
        CellRect cells;  // and in cells
        bool window;     // a top-level frame (not a child's thin border)
        bool dialog;     // a dialog's modal frame
        bool active;
        bool owned;  // a secondary window's: its window has an owner
        std::string caption;
    };
    // A label that a button's part said it writes (PartInfo::caption); the
    // text that is that label takes the cells the terminal gives it.
    struct Label {
        RECT part;         // the push button, or the radio or check mark, in pixels
        std::string text;  // the caption
        bool beside;       // after a mark, not on a button's face
        int mark_end;      // beside: the column after the mark
    };
    // What one `part` call hands to the row of its part.
    struct PartCall {
        const RECT &r;
        const PartInfo &info;
        const RECT &clip;
        RECT hit;     // where a click on the part's cells lands
        uint8_t dim;  // kAttrDim for a disabled part
    };

    CellRect to_cells(const RECT &r) const;
    static int middle_row(const RECT &r, const CellRect &c);
    CellRect drawable(const RECT &r, const RECT &clip);
    CellRect line_area(const RECT &line, const RECT &clip, int &row);
    void forget_covered(const RECT &r, const RECT &clip);
    void remember(const Frame &f);
    TtyCell *at(int col, int row);
    void put(int col, int row, char32_t ch, uint32_t fg, uint32_t bg, uint8_t attr,
             const RECT &hit);
    void put_text(const CellRect &area, int col, int row, std::u32string_view s, uint32_t fg,
                  uint32_t bg, uint8_t attr, const RECT &hit);
    void draw_box(const CellRect &box, const CellRect &area, bool doubled, uint32_t fg, uint32_t bg,
                  uint8_t attr, const RECT &hit);
    void draw_caption(const CellRect &box, const CellRect &area, std::string_view caption,
                      bool active, const RECT &hit);
    void fit_picture(const CellRect &box, const CellRect &area, const uint32_t *pixels, int width,
                     int height, const RECT &hit);
    void present(const Frame &frame, const uint32_t *pixels, int width, int height,
                 const RECT &hit);
    void end_presentation(const RECT &r, const RECT &clip, bool frame);
    void draw_frame(const PartCall &call);
    void draw_border(const PartCall &call);
    void draw_push_button(const PartCall &call);
    void draw_mark(const PartCall &call);
    void draw_scroll_bar(const PartCall &call);
    void draw_sysmenu_box(const PartCall &call);
    void draw_selection(const PartCall &call);
    void draw_focus_rect(const PartCall &call);
    void add_label(Label label);
    std::vector<Label>::iterator label_of(const RECT &line, const RECT &shown,
                                          std::string_view ansi, SIZE cell);
    const Frame *active_frame() const;
    void push_key(WORD vk, char ch, bool shift, bool ctrl, bool alt);
    void redraw_terminal();
    bool too_small() const { return term_cols_ < kMinColumns || term_rows_ < kMinRows; }
    int colour_pair(uint32_t fg, uint32_t bg);

    int columns_, rows_;
    std::vector<TtyCell> cells_;
    struct Presentation {
        bool on = false;
        RECT px{};                   // the presented window's frame, in pixels
        CellRect view{};             // the cells of the view that it covers
        std::vector<TtyCell> cells;  // a grid whose `view` holds what it shows
        // For a terminal that shows pixels: the picture and the cells it
        // goes over, and whether it is on the terminal's screen yet.
        std::vector<uint32_t> pixels;
        int width = 0, height = 0;
        CellRect inner{};
        bool shown = false;
    };
    void show_presented_picture();
    void ask_about_pixels(int in_fd);
    Presentation presented_;
    std::vector<Frame> frames_;
    std::vector<Label> labels_;  // the labels that no text has claimed yet
    std::deque<InputEvent> pending_;
    int term_cols_ = 80, term_rows_ = 25;
    bool open_ = false;
    // The terminal shows neither colours nor dim text: a disabled control's
    // marks are drawn in their hollow forms instead.
    bool mark_disabled_ = false;
    bool focus_bold_ = false;  // the focus shows bold: no underline together with colours
    bool busy_ = false;
    bool caret_visible_ = false;
    POINT caret_{0, 0};  // in grid cells
    struct TextSpan {
        int x, y;
        int cx;       // pixels per character: one cell
        int font_cx;  // the font's character cell
        int cy, length, col, row;
        int first, last;  // the columns it may use
        RECT clip;        // and the pixels
    };
    std::vector<TextSpan> spans_;  // the texts drawn last, to place the caret among them
    // The text drawn last whose characters run across pixel x of the line at y
    // (a text of cell width cx, any when cx is 1, and height cy, drawn with the
    // same clip rectangle, that starts left of x or at x when `at_start`), or null.
    const TextSpan *span_under(int x, int y, int cx, int cy, const RECT &clip,
                               bool at_start = false) const;
    ColourDepth depth_ = ColourDepth::Cube256;
    void *screen_ = nullptr;       // ncurses' SCREEN
    uint32_t last_ctrl_c_ms_ = 0;  // a Ctrl+C that waits for its second (frontend_keys.h)
    void *tty_ = nullptr;       // the FILE of /dev/tty when standard input or output is no terminal
    std::string saved_locale_;  // LC_CTYPE before `open`
    bool buttons_down_[2] = {false, false};
    DWORD (*clock_)() = nullptr;
    int out_fd_ = -1;  // where the screen goes
    TerminalGraphics graphics_ = TerminalGraphics::None;
    int pixels_w_ = 0, pixels_h_ = 0;  // the terminal's text area in pixels, 0 when not known
    int sixel_colours_ = 256;          // the colours a sixel image may have there
    bool picture_gone_ = false;        // a picture was shown and must go from the screen
    std::string set_selection_;  // the terminal's sequence that sets its selection (Ms), or ""
    int ctrl_insert_key_ = 0;    // ncurses' code of Ctrl+Insert (kIC5), 0: the terminal has none
};

// How a terminal without colours shows a cell of a picture: each of its two
// pixels (0xRRGGBB) in ink or not by its darkness, dithered (ordered, 4 x 4,
// by the cell's place), as a blank, an upper or lower half block, or a
// full block.  The shades of a picture so become the density of its ink,
// as in a printed picture.
char32_t monochrome_cell(uint32_t upper, uint32_t lower, int col, int row);

// A colour of the terminal's palette for 0xRRGGBB: the 6 x 6 x 6 cube and
// grey ramp of 256-colour terminals, or the 8 basic colours.
int palette_index(uint32_t rgb, ColourDepth depth);

}  // namespace win16
