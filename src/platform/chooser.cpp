#include "platform/chooser.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <sys/stat.h>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cmath>

namespace {
struct FontFiles {
    std::string regular;
    std::string bold;
};

// The system's dialog face: DejaVu Sans on Debian, Tahoma on Windows.
FontFiles ChooserFonts()
{
#ifdef _WIN32
    char folder[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
    const std::string fonts = length > 0 && length < MAX_PATH ? std::string(folder, length) + "\\Fonts\\" : "";
    return {fonts + "tahoma.ttf", fonts + "tahomabd.ttf"};
#else
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
#endif
}
constexpr float FontPoints = 8.0f;
const ImVec4 Face(212 / 255.0f, 208 / 255.0f, 200 / 255.0f, 1.0f);
const ImVec4 Shadow(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f);
const ImVec4 Pressed(190 / 255.0f, 186 / 255.0f, 178 / 255.0f, 1.0f);
const ImVec4 Ink(0.0f, 0.0f, 0.0f, 1.0f);

bool FileExists(const char* path)
{
    struct stat info {};
    return stat(path, &info) == 0;
}

// Eight points at the display's vertical DPI, as pixels.
float FontPixels()
{
    float dpi = 96.0f;
    float vertical = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, nullptr, &vertical) == 0 && vertical > 0.0f) dpi = vertical;
    return std::clamp(std::round(FontPoints * dpi / 72.0f), 9.0f, 24.0f);
}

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

// The whole control rectangle is clickable, as with a native radio button.
bool RadioControl(const ChooserControl& control, bool checked)
{
    ImGui::SetCursorPos(ImVec2(float(control.x), float(control.y)));
    const bool clicked = ImGui::InvisibleButton(control.label, ImVec2(float(control.width), float(control.height)));
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetItemRectMin();
    const ImVec2 centre(origin.x + 7.0f, origin.y + control.height * 0.5f);
    draw->AddCircleFilled(centre, 6.0f, IM_COL32(255, 255, 255, 255), 20);
    draw->AddCircle(centre, 6.0f, ImGui::GetColorU32(Shadow), 20);
    if (checked) draw->AddCircleFilled(centre, 2.5f, IM_COL32(0, 0, 0, 255), 12);
    const float textY = origin.y + (control.height - ImGui::GetFontSize()) * 0.5f;
    draw->AddText(ImVec2(origin.x + 18.0f, textY), ImGui::GetColorU32(Ink), control.label);
    return clicked;
}

bool PushControl(const ChooserControl& control, ImFont* font)
{
    ImGui::SetCursorPos(ImVec2(float(control.x), float(control.y)));
    if (font) ImGui::PushFont(font);
    const bool clicked = ImGui::Button(control.label, ImVec2(float(control.width), float(control.height)));
    if (font) ImGui::PopFont();
    return clicked;
}

// Outer size and centre on the usable desktop area, once the window manager
// has framed the window (without one the frame is empty).
void PlaceWindow(SDL_Window* window, int outerWidth, int outerHeight)
{
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    SDL_SetWindowSize(window, std::max(1, outerWidth - left - right), std::max(1, outerHeight - top - bottom));
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return;
    SDL_SetWindowPosition(window, usable.x + (usable.w - outerWidth) / 2 + left, usable.y + (usable.h - outerHeight) / 2 + top);
}
}

ChooserEnd RunChooser(const char* title, int outerWidth, int outerHeight, const ChooserControl* controls,
                      int controlCount, const std::function<void(int)>& onClick,
                      const std::function<bool()>& finished, std::string* error)
{
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " (" + SDL_GetError() + ")";
        return ChooserEnd::Failed;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("no display to open a window on");
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, outerWidth, outerHeight,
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
    const float pixels = FontPixels();
    ImFont* bold = nullptr;
    const FontFiles fonts = ChooserFonts();
    if (FileExists(fonts.regular.c_str()) && FileExists(fonts.bold.c_str())) {
        io.Fonts->AddFontFromFileTTF(fonts.regular.c_str(), pixels);
        bold = io.Fonts->AddFontFromFileTTF(fonts.bold.c_str(), pixels);
    } else {
        io.Fonts->AddFontDefault();
    }
    SetClassicStyle();
    ImGui_ImplSDL2_InitForOpenGL(window, context);
    ImGui_ImplOpenGL2_Init();

    SDL_ShowWindow(window);
    SDL_PumpEvents();
    PlaceWindow(window, outerWidth, outerHeight);
    const Uint32 windowId = SDL_GetWindowID(window);

    int checked = 0;
    ChooserEnd end = ChooserEnd::Done;
    while (!finished()) {
        SDL_Event event;
        bool closed = false;
        if (SDL_WaitEventTimeout(&event, 100)) {
            do {
                ImGui_ImplSDL2_ProcessEvent(&event);
                if (event.type == SDL_QUIT) closed = true;
                if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId &&
                    event.window.event == SDL_WINDOWEVENT_CLOSE)
                    closed = true;
            } while (SDL_PollEvent(&event));
        }
        if (closed) {
            end = ChooserEnd::Closed;
            break;
        }
        ImGui_ImplOpenGL2_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("chooser", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoBringToFrontOnFocus);
        for (int i = 0; i < controlCount; ++i) {
            const ChooserControl& control = controls[i];
            ImGui::PushID(control.id);
            const bool clicked = control.radio ? RadioControl(control, checked == control.id)
                                               : PushControl(control, control.bold ? bold : nullptr);
            ImGui::PopID();
            if (!clicked) continue;
            if (control.radio) checked = control.id;
            onClick(control.id);
        }
        ImGui::End();
        ImGui::Render();
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glViewport(0, 0, width, height);
        glClearColor(Face.x, Face.y, Face.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window);
    }

    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return end;
}
