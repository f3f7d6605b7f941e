// SDL2's functions the game and its tests call, each opening the library on first use.
#include <SDL.h>

#include <cstdarg>
#include <cstdio>

#include "platform/libs/LazyLibrary.h"

// Each line defines one SDL function with C linkage and passes its arguments on by name. The
// signature has to agree with the one in SDL.h, but the last list is checked only by type: width
// and height swapped there would still compile, both being int. No entry asks available first, so
// whichever SDL call comes first opens the library, even SDL_WasInit or SDL_Quit, and a missing
// library ends the process there. An SDL function without a line here is not forwarded.
HM_LAZY_FORWARD(Sdl, SDL_Surface *, SDL_CreateRGBSurfaceWithFormat, (Uint32 flags, int width, int height, int depth, Uint32 format), (flags, width, height, depth, format))
HM_LAZY_FORWARD(Sdl, SDL_Window *, SDL_CreateWindow, (const char *title, int x, int y, int w, int h, Uint32 flags), (title, x, y, w, h, flags))
HM_LAZY_FORWARD(Sdl, void, SDL_DestroyWindow, (SDL_Window * window), (window))
HM_LAZY_FORWARD(Sdl, void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
HM_LAZY_FORWARD(Sdl, SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
HM_LAZY_FORWARD(Sdl, void, SDL_GL_DeleteContext, (SDL_GLContext context), (context))
HM_LAZY_FORWARD(Sdl, SDL_GLContext, SDL_GL_GetCurrentContext, (void), ())
HM_LAZY_FORWARD(Sdl, void, SDL_GL_GetDrawableSize, (SDL_Window * window, int *w, int *h), (window, w, h))
HM_LAZY_FORWARD(Sdl, int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context), (window, context))
HM_LAZY_FORWARD(Sdl, int, SDL_GL_SetAttribute, (SDL_GLattr attr, int value), (attr, value))
HM_LAZY_FORWARD(Sdl, int, SDL_GL_SetSwapInterval, (int interval), (interval))
HM_LAZY_FORWARD(Sdl, void, SDL_GL_SwapWindow, (SDL_Window * window), (window))
HM_LAZY_FORWARD(Sdl, void, SDL_GameControllerClose, (SDL_GameController *gamecontroller), (gamecontroller))
HM_LAZY_FORWARD(Sdl, SDL_Joystick *, SDL_GameControllerGetJoystick, (SDL_GameController *gamecontroller), (gamecontroller))
HM_LAZY_FORWARD(Sdl, const char *, SDL_GameControllerName, (SDL_GameController *gamecontroller), (gamecontroller))
HM_LAZY_FORWARD(Sdl, SDL_GameController *, SDL_GameControllerOpen, (int joystick_index), (joystick_index))
HM_LAZY_FORWARD(Sdl, char *, SDL_GetClipboardText, (void), ())
HM_LAZY_FORWARD(Sdl, const char *, SDL_GetCurrentVideoDriver, (void), ())
HM_LAZY_FORWARD(Sdl, int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode * mode), (displayIndex, mode))
HM_LAZY_FORWARD(Sdl, int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect * rect), (displayIndex, rect))
HM_LAZY_FORWARD(Sdl, const char *, SDL_GetError, (void), ())
HM_LAZY_FORWARD(Sdl, int, SDL_GetNumVideoDisplays, (void), ())
HM_LAZY_FORWARD(Sdl, char *, SDL_GetPrefPath, (const char *org, const char *app), (org, app))
HM_LAZY_FORWARD(Sdl, int, SDL_GetWindowDisplayIndex, (SDL_Window * window), (window))
HM_LAZY_FORWARD(Sdl, Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
HM_LAZY_FORWARD(Sdl, void, SDL_GetWindowPosition, (SDL_Window * window, int *x, int *y), (window, x, y))
HM_LAZY_FORWARD(Sdl, void, SDL_GetWindowSize, (SDL_Window * window, int *w, int *h), (window, w, h))
HM_LAZY_FORWARD(Sdl, int, SDL_Init, (Uint32 flags), (flags))
HM_LAZY_FORWARD(Sdl, int, SDL_InitSubSystem, (Uint32 flags), (flags))
HM_LAZY_FORWARD(Sdl, SDL_bool, SDL_IsGameController, (int joystick_index), (joystick_index))
HM_LAZY_FORWARD(Sdl, SDL_JoystickID, SDL_JoystickInstanceID, (SDL_Joystick *joystick), (joystick))
HM_LAZY_FORWARD(Sdl, int, SDL_OpenURL, (const char *url), (url))
HM_LAZY_FORWARD(Sdl, int, SDL_PollEvent, (SDL_Event * event), (event))
HM_LAZY_FORWARD(Sdl, int, SDL_PushEvent, (SDL_Event * event), (event))
HM_LAZY_FORWARD(Sdl, void, SDL_Quit, (void), ())
HM_LAZY_FORWARD(Sdl, void, SDL_QuitSubSystem, (Uint32 flags), (flags))
HM_LAZY_FORWARD(Sdl, SDL_RWops *, SDL_RWFromConstMem, (const void *mem, int size), (mem, size))
HM_LAZY_FORWARD(Sdl, SDL_RWops *, SDL_RWFromFile, (const char *file, const char *mode), (file, mode))
HM_LAZY_FORWARD(Sdl, int, SDL_RWclose, (SDL_RWops *context), (context))
HM_LAZY_FORWARD(Sdl, size_t, SDL_RWread, (SDL_RWops *context, void *ptr, size_t size, size_t maxnum), (context, ptr, size, maxnum))
HM_LAZY_FORWARD(Sdl, Sint64, SDL_RWsize, (SDL_RWops *context), (context))
HM_LAZY_FORWARD(Sdl, int, SDL_SetClipboardText, (const char *text), (text))
HM_LAZY_FORWARD(Sdl, SDL_bool, SDL_SetHint, (const char *name, const char *value), (name, value))
HM_LAZY_FORWARD(Sdl, int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
HM_LAZY_FORWARD(Sdl, void, SDL_SetWindowIcon, (SDL_Window * window, SDL_Surface * icon), (window, icon))
HM_LAZY_FORWARD(Sdl, void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
HM_LAZY_FORWARD(Sdl, Uint32, SDL_WasInit, (Uint32 flags), (flags))
HM_LAZY_FORWARD(Sdl, void, SDL_free, (void *mem), (mem))

// Variadic: formatted here, handed on as one string.
extern "C" int SDL_SetError(const char* fmt, ...) {
    // HM_LAZY_FORWARD cannot serve here, because C++ has no way to pass a received "..." on to
    // another variadic function. decltype keeps the variadic type, so the call at the end uses the
    // calling convention the real function expects.
    static const auto real = reinterpret_cast<decltype(&SDL_SetError)>(::hm::libs::Sdl().Symbol("SDL_SetError"));
    // Room for 1023 characters and the terminator. vsnprintf cuts a longer message to fit and
    // still terminates it, so a text of 2000 characters arrives as its first 1023.
    char text[1024];
    va_list args;
    // fmt has to be the last named parameter for va_start, and va_end must follow in this same
    // function before it returns.
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // The finished text goes through "%s" so that SDL does not format it a second time. A message
    // that now contains a percent sign, say from a file name, would otherwise be read as a
    // directive with no argument behind it. SDL's own result is handed back, so callers can still
    // write "return SDL_SetError(...)".
    return real("%s", text);
}
