#include "platform/display.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/errors.h"
#include "platform/png.h"

namespace {
struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

constexpr int kWindowX = 376, kWindowY = 233;  // where the window opens
const char* const kCaption = "Тумики... Loading... :)";

struct Display {
  int headless = -1;  // -1: not decided yet
  bool started = false;
  bool initialized = false;
  bool fullscreen = false;
  int saved_x = kWindowX, saved_y = kWindowY;
  int flips = 0;
  Surface back{SCREEN_W, SCREEN_H};
  std::function<void()> on_initialize, on_finalize;
  std::function<void(Surface&)> overlay;
  // Destroyed in reverse order: texture, renderer, window.
  std::unique_ptr<SDL_Window, WindowDeleter> window;
  std::unique_ptr<SDL_Renderer, RendererDeleter> renderer;
  std::unique_ptr<SDL_Texture, TextureDeleter> texture;
};
Display& d() {
  static Display s;
  return s;
}

void sdl_fail(const char* what) { report_error(std::string(what) + ": " + SDL_GetError()); }

bool make_texture() {
  Display& s = d();
  s.texture.reset(SDL_CreateTexture(s.renderer.get(), SDL_PIXELFORMAT_RGB565,
                                    SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H));
  if (!s.texture) sdl_fail("SDL_CreateTexture");
  return s.texture != nullptr;
}
}  // namespace

void display_use_headless(bool on) { d().headless = on ? 1 : 0; }

bool display_is_headless() {
  Display& s = d();
  if (s.headless < 0) {
    const char* v = std::getenv("SHOOTER_HEADLESS");
    s.headless = (v && std::strcmp(v, "1") == 0) ? 1 : 0;
  }
  return s.headless == 1;
}

bool display_start(std::string* error) {
  Display& s = d();
  if (s.started) return true;
  if (!display_is_headless()) {
    auto fail = [&](const char* what) {
      if (error) *error = std::string(what) + ": " + SDL_GetError();
      s.texture.reset();
      s.renderer.reset();
      s.window.reset();
      return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL_InitSubSystem(video)");
    s.window.reset(SDL_CreateWindow(kCaption, kWindowX, kWindowY, SCREEN_W, SCREEN_H, SDL_WINDOW_SHOWN));
    if (!s.window) return fail("SDL_CreateWindow");
    s.renderer.reset(SDL_CreateRenderer(s.window.get(), -1, 0));
    if (!s.renderer) return fail("SDL_CreateRenderer");
    if (SDL_RenderSetLogicalSize(s.renderer.get(), SCREEN_W, SCREEN_H) != 0)
      sdl_fail("SDL_RenderSetLogicalSize");
    if (!make_texture()) return fail("SDL_CreateTexture");
    SDL_StartTextInput();
  }
  s.started = true;
  s.flips = 0;
  display_initialize();
  return true;
}

void display_stop() {
  Display& s = d();
  if (!s.started) return;
  display_finalize();
  s.texture.reset();
  s.renderer.reset();
  s.window.reset();
  if (!display_is_headless()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.started = false;
  s.fullscreen = false;
}

Surface& back_buffer() { return d().back; }

bool display_can_draw() { return d().initialized; }

void display_flip() {
  Display& s = d();
  if (s.overlay) s.overlay(s.back);
  ++s.flips;
  if (display_is_headless() || !s.renderer) return;
  if (!s.texture && !make_texture()) return;
  if (SDL_UpdateTexture(s.texture.get(), nullptr, s.back.pixels(), SCREEN_W * 2) != 0) {
    sdl_fail("SDL_UpdateTexture");
    s.texture.reset();  // a lost device: made again at the next flip
    return;
  }
  if (SDL_SetRenderDrawColor(s.renderer.get(), 0, 0, 0, 255) != 0) sdl_fail("SDL_SetRenderDrawColor");
  if (SDL_RenderClear(s.renderer.get()) != 0) sdl_fail("SDL_RenderClear");
  if (SDL_RenderCopy(s.renderer.get(), s.texture.get(), nullptr, nullptr) != 0)
    sdl_fail("SDL_RenderCopy");
  SDL_RenderPresent(s.renderer.get());
}

void display_finalize() {
  Display& s = d();
  if (!s.initialized) return;
  if (s.on_finalize) run_guarded("display finalize", s.on_finalize);
  s.initialized = false;
}

void display_initialize() {
  Display& s = d();
  if (s.initialized) return;
  s.initialized = true;
  if (s.on_initialize) run_guarded("display initialize", s.on_initialize);
}

void display_set_overlay(std::function<void(Surface&)> draw) { d().overlay = std::move(draw); }

void display_set_hooks(std::function<void()> on_initialize, std::function<void()> on_finalize) {
  Display& s = d();
  s.on_initialize = std::move(on_initialize);
  s.on_finalize = std::move(on_finalize);
  // Hooks put into a display that is up already see its initialise now.
  if (s.initialized && s.on_initialize) run_guarded("display initialize", s.on_initialize);
}

std::string display_path_name() {
  SDL_RendererInfo info;
  if (!d().renderer || SDL_GetRendererInfo(d().renderer.get(), &info) != 0) return "headless";
  return info.name;
}

bool display_is_fullscreen() { return d().fullscreen; }

void display_set_fullscreen(bool on) {
  Display& s = d();
  if (on == s.fullscreen) return;
  if (s.window) {
    if (on) {
      // A borderless window over the whole display: it works with and without
      // a window manager (a fullscreen request that no manager serves would
      // leave the window small while the renderer draws for the desktop).
      SDL_GetWindowPosition(s.window.get(), &s.saved_x, &s.saved_y);
      SDL_Rect bounds;
      int index = SDL_GetWindowDisplayIndex(s.window.get());
      if (index < 0 || SDL_GetDisplayBounds(index, &bounds) != 0) {
        sdl_fail("SDL_GetDisplayBounds");
        return;
      }
      SDL_SetWindowBordered(s.window.get(), SDL_FALSE);
      SDL_SetWindowPosition(s.window.get(), bounds.x, bounds.y);
      SDL_SetWindowSize(s.window.get(), bounds.w, bounds.h);
      SDL_RaiseWindow(s.window.get());
    } else {
      SDL_SetWindowBordered(s.window.get(), SDL_TRUE);
      SDL_SetWindowSize(s.window.get(), SCREEN_W, SCREEN_H);
      SDL_SetWindowPosition(s.window.get(), s.saved_x, s.saved_y);
    }
  }
  s.fullscreen = on;
}

void hide_system_cursor() {
  if (display_is_headless()) return;
  if (SDL_ShowCursor(SDL_DISABLE) < 0) sdl_fail("SDL_ShowCursor");
}

int display_flip_count() { return d().flips; }

bool display_save_png(const std::string& path, std::string* error) {
  const Surface& b = d().back;
  return write_png_rgb565(path, b.width(), b.height(), b.pixels(), error);
}
