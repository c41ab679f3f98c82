// The machine layer's interfaces. Engine code reaches the operating system only through these;
// host/sdl implements them on SDL2 and the system libraries, host/fake for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

class IAudioOutput;  // host/audio.h
class IFontFaces;    // host/font_faces.h
class IMovieDecoder; // host/movie.h

// Mouse-message flags, as the engine's handlers receive them.
enum MouseFlags : std::uint32_t {
  kMouseLeft = 0x0001,
  kMouseRight = 0x0002,
  kMouseShift = 0x0004,
  kMouseControl = 0x0008,
  kMouseMiddle = 0x0010,
};

// Key-message flags: bit 14 is set when the key was already down (auto-repeat); bits 12 and 13
// carry Shift and Ctrl as they were held at that key.
constexpr std::uint32_t kKeyWasDown = 0x4000;
constexpr std::uint32_t kKeyShift = 0x1000;
constexpr std::uint32_t kKeyControl = 0x2000;

// One notch of the mouse wheel.
constexpr int kWheelDelta = 120;

// The pointer over the window: the game's own arrow, the system's hand, or none at all.
enum class CursorShape { kGame, kHand, kHidden };

// How the window's size changed.
enum class SizeType { kRestored, kMinimized, kMaxHide };

// Virtual-key codes that the engine and its settings use.
namespace vk {
constexpr int kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11, kMenu = 0x12,
              kPause = 0x13, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21, kNext = 0x22, kEnd = 0x23,
              kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28, kInsert = 0x2D,
              kDelete = 0x2E, kNumpad0 = 0x60, kMultiply = 0x6A, kAdd = 0x6B, kSubtract = 0x6D,
              kDecimal = 0x6E, kDivide = 0x6F, kF1 = 0x70;
}  // namespace vk

// What the window delivers to the game's frame. Coordinates are client pixels of the game's
// screen (mapped back from the scaled full-screen picture).
class IWindowEvents {
 public:
  virtual ~IWindowEvents() = default;
  virtual void OnLButtonDown(std::uint32_t flags, int x, int y) = 0;  // a double click is a second press
  virtual void OnLButtonUp(std::uint32_t flags, int x, int y) = 0;
  virtual void OnRButtonDown(std::uint32_t flags, int x, int y) = 0;
  virtual void OnMouseMove(std::uint32_t flags, int x, int y) = 0;
  virtual void OnMouseWheel(std::uint32_t flags, int delta, int x, int y) = 0;  // delta: multiples of 120
  virtual void OnKeyDown(int virtualKey, int repeatCount, std::uint32_t flags) = 0;
  virtual void OnToggleFullScreen() = 0;  // Alt+Enter
  virtual void OnSetFocus() = 0;
  virtual void OnKillFocus() = 0;
  virtual void OnPaint() = 0;  // the window's picture must be drawn again
  virtual void OnSize(SizeType type) = 0;
  virtual void OnClose() = 0;  // close button, Alt+F4, or a close request posted by the game
  // The program is told to stop (a closing signal, the end of the session): the game closes as
  // after a confirmed quit, without asking.
  virtual void OnTerminate() = 0;
  // Text typed while text input is started (ITextInput): committed text in CP932, characters
  // without a CP932 form left out; and the input method's composition in progress (CP932, empty
  // once it was committed or cancelled) with its caret as a byte offset into it.
  virtual void OnTextInput(std::string_view cp932Text) {}
  virtual void OnTextComposition(std::string_view cp932Text, int caret) {}
  // The movie numbered 'movie' has played to its end (posted by the game through the pump).
  virtual void OnMovieEnd(std::uint32_t movie) {}
};

// Monotonic milliseconds and sleeping.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::uint64_t NowMs() = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

// The one main window and the picture in it.
class IWindow {
 public:
  virtual ~IWindow() = default;
  // Creates the window hidden, centred, with a fixed client size, not resizable, black.
  virtual bool Create(int width, int height) = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
  virtual bool IsCreated() const = 0;
  virtual void SetCaption(std::string_view cp932Caption) = 0;
  virtual std::string Caption() const = 0;  // CP932
  virtual void Raise() = 0;                 // bring to the front and give it the focus
  // Switches between a window and desktop full screen (the game's size scaled, letterboxed).
  virtual bool SetFullScreen(bool fullScreen) = 0;
  // Copies a rectangle of a 0xAARRGGBB picture (stride in pixels) into the window's picture.
  virtual void Upload(const std::uint32_t* pixels, int stride, int x, int y, int width, int height) = 0;
  // Shows what was uploaded. Returns false when the picture was lost and must be uploaded whole.
  virtual bool Flip() = 0;
  // Pointer position in client pixels; false when unknown. Right after WarpCursor it is exactly
  // the pixel warped to, in a window and in scaled full screen alike.
  virtual bool CursorPosition(int* x, int* y) const = 0;
  // Moves the pointer to a client pixel (keys that drive the pointer).
  virtual void WarpCursor(int x, int y) = 0;
  // While captured, the pointer's moves and its release reach the window even outside it (a
  // drag); false gives it back. Taking it twice or giving it back untaken does no harm.
  virtual void CapturePointer(bool capture) = 0;
  // The pointer's shape while it is over the window.
  virtual void SetCursorShape(CursorShape shape) = 0;
  // Whether the window has the keyboard focus, and whether the pointer is over its client area.
  virtual bool HasFocus() const = 0;
  virtual bool PointerInside() const = 0;
  // Whether Shift or Ctrl is held down now.
  virtual bool IsShiftHeld() const = 0;
  virtual bool IsControlHeld() const = 0;
  virtual std::string VideoDriverName() const = 0;
  virtual std::string RenderDriverName() const = 0;
};

// Delivers the window's events to the frame.
class IEventPump {
 public:
  virtual ~IEventPump() = default;
  // Delivers every event that waits; returns at once when none does.
  virtual void DispatchPending(IWindowEvents& target) = 0;
  // Blocks until at least one event arrives, then delivers what waits.
  virtual void WaitAndDispatch(IWindowEvents& target) = 0;
  // Blocks until an event arrives or timeoutMs have passed, then delivers what waits (nothing
  // after a timeout). The game's loop sleeps here while nothing on its screen can change.
  virtual void WaitAndDispatchFor(IWindowEvents& target, std::uint32_t timeoutMs) = 0;
  // Queues a close request (OnClose), as the game asks for its own end.
  virtual void PostClose() = 0;
  // Queues a stop request (OnTerminate); safe from any thread.
  virtual void PostTerminate() = 0;
  // Queues the end of a movie (OnMovieEnd with its number).
  virtual void PostMovieEnd(std::uint32_t movie) = 0;
};

enum class MessageBoxButtons { kOk, kYesNo };
enum class MessageBoxResult { kOk, kYes, kNo };

// Modal message boxes over the game window. Texts are CP932.
class IMessageBox {
 public:
  virtual ~IMessageBox() = default;
  virtual MessageBoxResult Show(std::string_view cp932Text, std::string_view cp932Caption,
                                MessageBoxButtons buttons) = 0;
};

// Text input from the keyboard and the input method, asked for only while a text field has the
// focus: between Start and Stop the window delivers OnTextInput and OnTextComposition. Stop also
// ends a composition in progress (nothing of it is committed).
class ITextInput {
 public:
  virtual ~ITextInput() = default;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsStarted() const = 0;
  // Where the input method shows its candidates: beside this rectangle (the caret) in client
  // pixels of the game's screen.
  virtual void SetCandidateRect(int x, int y, int width, int height) = 0;
};

// One running copy per window class and caption.
class ISingleInstance {
 public:
  virtual ~ISingleInstance() = default;
  // True when this process is the first with this class and caption. Otherwise the first one is
  // asked to raise its window, and false is returned.
  virtual bool Claim(std::string_view windowClass, std::string_view cp932Caption) = 0;
};

// Opens a web address or a mail address with the desktop's default program. The game never
// waits for that program. Only targets IsOpenableUrl accepts are opened; false for the others
// and when no program could be started.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual bool Open(std::string_view utf8Target) = 0;
};

// Whether a target is a web or mail address: it begins with "http://", "https://" or
// "mailto:", in any case of its letters. Nothing else (files, scripts, options) is opened.
bool IsOpenableUrl(std::string_view target);

// The machine, as the engine sees it. Backends fill the members they provide.
struct Host {
  IClock* clock = nullptr;
  IWindow* window = nullptr;
  IEventPump* events = nullptr;
  IMessageBox* messageBox = nullptr;
  ISingleInstance* singleInstance = nullptr;
  IAudioOutput* audio = nullptr;
  IFontFaces* fonts = nullptr;
  ITextInput* textInput = nullptr;
  IMovieDecoder* movies = nullptr;
  IUrlOpener* urls = nullptr;
};

}  // namespace host
