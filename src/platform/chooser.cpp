#include "platform/chooser.h"

#include "platform/display_scale.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <backends/imgui_impl_opengl3.h>
#else
#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl2.h>
#endif

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
// The system's dialog face, regular and bold, as font file bytes.
struct DialogFonts {
    std::vector<unsigned char> regular;
    std::vector<unsigned char> bold;
};

#ifdef _WIN32
// The font file GDI picks for this face and weight: Tahoma itself on Windows,
// where it comes with the system, or the font that stands in for it (Wine has
// the host's fonts, DejaVu Sans on Debian). Empty for a font collection, whose
// data is not one font file.
std::vector<unsigned char> SystemFontFile(const wchar_t* face, int weight)
{
    std::vector<unsigned char> bytes;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return bytes;
    HFONT font = CreateFontW(0, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, face);
    if (font) {
        const HGDIOBJ previous = SelectObject(dc, font);
        constexpr DWORD Collection = 0x66637474; // "ttcf"
        const DWORD size = GetFontData(dc, 0, 0, nullptr, 0);
        if (size != GDI_ERROR && size > 0 && GetFontData(dc, Collection, 0, nullptr, 0) == GDI_ERROR) {
            bytes.resize(size);
            if (GetFontData(dc, 0, 0, bytes.data(), size) != size) bytes.clear();
        }
        SelectObject(dc, previous);
        DeleteObject(font);
    }
    DeleteDC(dc);
    return bytes;
}

DialogFonts ChooserFonts()
{
    return {SystemFontFile(L"Tahoma", FW_NORMAL), SystemFontFile(L"Tahoma", FW_BOLD)};
}
#else
std::vector<unsigned char> FontFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DialogFonts ChooserFonts()
{
    return {FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
            FontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")};
}
#endif

// ImGui's renderer: OpenGL 2 on the desktop; on the page WebGL 2, through
// the OpenGL 3 back end with GLSL ES 3.00 shaders.
#ifdef __EMSCRIPTEN__
void AskForContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}
void RendererInit()
{
    ImGui_ImplOpenGL3_Init("#version 300 es");
}
void RendererNewFrame()
{
    ImGui_ImplOpenGL3_NewFrame();
}
void RendererDraw()
{
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}
void RendererShutdown()
{
    ImGui_ImplOpenGL3_Shutdown();
}
#else
void AskForContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}
void RendererInit()
{
    ImGui_ImplOpenGL2_Init();
}
void RendererNewFrame()
{
    ImGui_ImplOpenGL2_NewFrame();
}
void RendererDraw()
{
    ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}
void RendererShutdown()
{
    ImGui_ImplOpenGL2_Shutdown();
}
#endif

constexpr float FontPoints = 8.0f;
constexpr float BaseDpi = 96.0f;
const ImVec4 Face(212 / 255.0f, 208 / 255.0f, 200 / 255.0f, 1.0f);
const ImVec4 Shadow(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
const ImVec4 Pressed(190 / 255.0f, 186 / 255.0f, 178 / 255.0f, 1.0f);
const ImVec4 Ink(0.0f, 0.0f, 0.0f, 1.0f);

void SetClassicStyle()
{
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0.0f;
    style.WindowRounding = 0.0f;
    style.FrameRounding = 0.0f;
    style.FrameBorderSize = 1.0f;
    style.Colors[ImGuiCol_WindowBg] = Face;
    style.Colors[ImGuiCol_Text] = Ink;
    style.Colors[ImGuiCol_Button] = Face;
    style.Colors[ImGuiCol_ButtonHovered] = Face;
    style.Colors[ImGuiCol_ButtonActive] = Pressed;
    style.Colors[ImGuiCol_Border] = Shadow;
    style.Colors[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
}

struct Placed {
    ImVec2 at; // top-left corner in the client area
    ImVec2 size;
};

Placed Place(const ChooserControl& control, float scale)
{
    return Placed{ImVec2(std::round(control.x * scale), std::round(control.y * scale)),
                  ImVec2(std::round(control.width * scale), std::round(control.height * scale))};
}

// A thin rectangle around the control that has the keyboard focus.
void FocusMark(ImVec2 min, ImVec2 max, float scale)
{
    const float inset = std::round(2.0f * scale);
    ImGui::GetWindowDrawList()->AddRect(ImVec2(min.x + inset, min.y + inset), ImVec2(max.x - inset, max.y - inset),
                                        ImGui::GetColorU32(Ink), 0.0f, 0, std::max(1.0f, std::floor(scale)));
}

// The whole control rectangle is clickable, as with a native radio button.
bool RadioControl(const ChooserControl& control, float scale, bool checked, bool focused)
{
    const Placed placed = Place(control, scale);
    ImGui::SetCursorPos(placed.at);
    const bool clicked = ImGui::InvisibleButton(control.label, placed.size);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetItemRectMin();
    const ImVec2 centre(origin.x + 7.0f * scale, origin.y + placed.size.y * 0.5f);
    draw->AddCircleFilled(centre, 6.0f * scale, IM_COL32(255, 255, 255, 255), 20);
    draw->AddCircle(centre, 6.0f * scale, ImGui::GetColorU32(Shadow), 20, std::max(1.0f, std::floor(scale)));
    if (checked) draw->AddCircleFilled(centre, 2.5f * scale, IM_COL32(0, 0, 0, 255), 12);
    const float textX = origin.x + 18.0f * scale;
    const float textY = origin.y + (placed.size.y - ImGui::GetFontSize()) * 0.5f;
    draw->AddText(ImVec2(textX, textY), ImGui::GetColorU32(Ink), control.label);
    if (focused) {
        const ImVec2 text = ImGui::CalcTextSize(control.label);
        const float pad = std::round(2.0f * scale);
        FocusMark(ImVec2(textX - 2.0f * pad, textY - pad), ImVec2(textX + text.x + 2.0f * pad, textY + text.y + pad),
                  1.0f);
    }
    return clicked;
}

bool PushControl(const ChooserControl& control, float scale, ImFont* font, bool focused)
{
    const Placed placed = Place(control, scale);
    ImGui::SetCursorPos(placed.at);
    if (font) ImGui::PushFont(font);
    const bool clicked = ImGui::Button(control.label, placed.size);
    if (font) ImGui::PopFont();
    if (focused) FocusMark(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), scale);
    return clicked;
}

// The chooser's client rectangle for an outer size centred on the usable
// desktop area, given the window's frame. Windows knows the frame as soon as
// the window exists; under X11 it is known once a window manager has framed
// the shown window (without one it is empty).
SDL_Rect ClientPlace(SDL_Window* window, int outerWidth, int outerHeight)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, outerWidth - left - right),
                   std::max(1, outerHeight - top - bottom)};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) == 0) {
        place.x = usable.x + (usable.w - outerWidth) / 2 + left;
        place.y = usable.y + (usable.h - outerHeight) / 2 + top;
    }
    return place;
}

// The chooser at the display's scale: the scale, its outer size and its
// client rectangle.
struct ChooserSize {
    float scale = 1.0f;
    int outerWidth = 0, outerHeight = 0;
    SDL_Rect place{};
};

// Measured on a hidden window without OpenGL. The OpenGL window is then made
// at that size: resized once shown, its first frames are drawn at the old size
// until the resize has gone through (under Wine 25 pixels low, Cancel cut off;
// the same under X11 while a window manager frames it on a loaded machine).
bool MeasureChooser(const ChooserLayout& layout, ChooserSize* size)
{
    SDL_Window* probe = SDL_CreateWindow(layout.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         layout.outerWidth, layout.outerHeight, SDL_WINDOW_HIDDEN);
    if (!probe) return false;
    size->scale = DisplayScale(DisplayDpi(probe));
    size->outerWidth = static_cast<int>(std::round(layout.outerWidth * size->scale));
    size->outerHeight = static_cast<int>(std::round(layout.outerHeight * size->scale));
    size->place = ClientPlace(probe, size->outerWidth, size->outerHeight);
    SDL_DestroyWindow(probe);
    return true;
}

bool KeyFor(const SDL_KeyboardEvent& key, ChooserKey* out)
{
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    switch (key.keysym.sym) {
    case SDLK_UP: *out = ChooserKey::Up; return true;
    case SDLK_DOWN: *out = ChooserKey::Down; return true;
    case SDLK_TAB: *out = shift ? ChooserKey::ShiftTab : ChooserKey::Tab; return true;
    default: break;
    }
    // Moving the focus repeats while a key is held; choosing does not.
    if (key.repeat) return false;
    switch (key.keysym.sym) {
    case SDLK_SPACE: *out = ChooserKey::Space; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: *out = ChooserKey::Enter; return true;
    case SDLK_ESCAPE: *out = ChooserKey::Escape; return true;
    default: return false;
    }
}
}

ChooserEnd RunChooser(const ChooserLayout& layout, const ChooserCallbacks& callbacks, std::string* error)
{
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " (" + SDL_GetError() + ")";
        return ChooserEnd::Failed;
    };
    // A click counts even when it also brings the chooser to the front, as
    // on a native dialog (SDL would drop the click that activates a window).
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display to open a window on");
    AskForContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    ChooserSize size;
    if (!MeasureChooser(layout, &size)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("the chooser window could not be made");
    }
    const float scale = size.scale;
    const SDL_Rect& place = size.place;
    SDL_Window* window = SDL_CreateWindow(layout.title, place.x, place.y, place.w, place.h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("the chooser window could not be made");
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("the chooser window has no OpenGL");
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // Eight points at 96 dpi, scaled with the rest.
    const float pixels = std::round(FontPoints * BaseDpi / 72.0f) * scale;
    ImFont* bold = nullptr;
    // The bytes stay here until the atlas is gone (the atlas only borrows them).
    DialogFonts fonts = ChooserFonts();
    if (!fonts.regular.empty() && !fonts.bold.empty()) {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;
        io.Fonts->AddFontFromMemoryTTF(fonts.regular.data(), static_cast<int>(fonts.regular.size()), pixels, &config);
        bold = io.Fonts->AddFontFromMemoryTTF(fonts.bold.data(), static_cast<int>(fonts.bold.size()), pixels, &config);
    } else {
        ImFontConfig config;
        config.SizePixels = pixels;
        io.Fonts->AddFontDefault(&config);
    }
    SetClassicStyle();
    ImGui::GetStyle().ScaleAllSizes(scale);
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    RendererInit();

    SDL_ShowWindow(window);
    SDL_PumpEvents();
    // Once framed: a size or place that changed with the frame is set again.
    const SDL_Rect framed = ClientPlace(window, size.outerWidth, size.outerHeight);
    if (framed.w != place.w || framed.h != place.h) SDL_SetWindowSize(window, framed.w, framed.h);
    SDL_SetWindowPosition(window, framed.x, framed.y);
    const Uint32 windowId = SDL_GetWindowID(window);

    ChooserEnd end = ChooserEnd::Done;
    while (!callbacks.finished()) {
        SDL_Event event;
        bool closed = false;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT) closed = true;
                if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
                    event.window.event == SDL_WINDOWEVENT_CLOSE)
                    closed = true;
                ChooserKey key;
                // The chooser is the only window, even when the keyboard focus is not known.
                if (event.type == SDL_KEYDOWN && KeyFor(event.key, &key) && !callbacks.finished()) callbacks.onKey(key);
            } while (SDL_PollEvent(&event));
        }
        if (closed) {
            end = ChooserEnd::Closed;
            break;
        }
        if (callbacks.finished()) break;
        RendererNewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("chooser", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        const int checked = callbacks.checkedId();
        const int focused = callbacks.focusedId();
        for (int i = 0; i < layout.controlCount; ++i) {
            const ChooserControl& control = layout.controls[i];
            ImGui::PushID(control.id);
            const bool isFocused = focused == control.id;
            const bool clicked = control.radio ? RadioControl(control, scale, checked == control.id, isFocused)
                                               : PushControl(control, scale, control.bold ? bold : nullptr, isFocused);
            ImGui::PopID();
            if (clicked && !callbacks.finished()) callbacks.onClick(control.id);
        }
        ImGui::End();
        ImGui::Render();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(Face.x, Face.y, Face.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        RendererDraw();
        SDL_GL_SwapWindow(window);
    }

    RendererShutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return end;
}
