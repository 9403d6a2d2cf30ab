// Start-up and shutdown of the game runner. Start-up acquires in order;
// shutdown releases in reverse exactly what was acquired.
#include <SDL2/SDL.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/audio.h"
#include "host/battery_save.h"
#include "host/canvas.h"
#include "host/inventory_run.h"
#include "host/main_loop.h"
#include "host/option_paths.h"
#include "host/pointer.h"
#include "host/runner.h"
#include "host/session.h"
#include "host/state_files.h"
#include "platform/desktop.h"
#include "platform/file_checks.h"
#include "platform/gba_cartridge.h"
#include "platform/quit_signals.h"
#include "shared/program_name.h"
#include "shell/launcher.h"
#include "shell/menu.h"
#include "shell/settings_store.h"
#include "uitext/font.h"

namespace {

constexpr const char* CORE_CONFIG_PORT = "vantorin";
// The library's fatal, error and warning levels; none of them reaches the
// console, since the logger writes nowhere.
constexpr int LOGGER_DEFAULT_LEVELS = mLOG_FATAL | mLOG_ERROR | mLOG_WARN;

struct SessionDeleter {
  void operator()(GameSession* s) const { app_free_session(s); }
};

const char* extensions_text(const GameSession* s) {
  if (!s->settings.extended) return "disabled by settings";
  if (!s->game.rom_is_fe8) return "disabled (unknown ROM)";
  return s->game.profile && s->game.profile->display_name ? s->game.profile->display_name : "enabled";
}

int start_core(GameSession* s) {
  const char* rom = s->options.rom;
  std::fprintf(stderr, "Starting libmGBA core: %s\n", rom);
  // Only a regular file: a pipe named as the ROM must not block the start.
  // The core plays from a copy in memory, never from the file: a ROM rebuilt
  // or cut on disk while the game runs must not reach the running game (a
  // mapped file cut short faults on the next read).
  int error = 0;
  uint64_t size = 0;
  struct VFile* vf = file_read_whole(rom, GBA_ROM_SPACE, &error, &size);
  if (!vf && error == EFBIG) {
    std::fprintf(stderr, "%s\n", file_rom_refusal_text(rom, error, size).c_str());
    return 0;
  }
  const char* refused = !vf ? file_error_text(error) : vf->size(vf) == 0 ? "the file is empty" : nullptr;
  if (refused) {
    if (vf) vf->close(vf);
    std::fprintf(stderr, "mGBA could not initialize '%s': %s\n", rom, refused);
    return 0;
  }
  s->core = mCoreFindVF(vf);
  // A core whose init fails has freed only what init made; the core record
  // itself is still ours.
  if (!s->core || !s->core->init(s->core)) {
    vf->close(vf);
    std::fprintf(stderr, "mGBA could not initialize '%s': %s\n", rom,
                 s->core ? "the emulator core could not start" : "not a GBA ROM");
    std::free(s->core);
    s->core = nullptr;
    return 0;
  }
  std::fprintf(stderr, "mGBA core initialized\n");
  s->run.core_initialized = 1;
  mCoreInitConfig(s->core, CORE_CONFIG_PORT);
  mStandardLoggerInit(&s->logger);
  s->run.logger_initialized = 1;
  if (s->logger.d.filter) s->logger.d.filter->defaultLevels = LOGGER_DEFAULT_LEVELS;
  s->logger.logToStdout = false;
  s->logger.logFile = nullptr;
  mLogSetDefaultLogger(&s->logger.d);

  if (vf->seek(vf, 0, SEEK_SET) != 0 || !s->core->isROM(vf) || !s->core->loadROM(s->core, vf)) {
    vf->close(vf);
    std::fprintf(stderr, "mGBA could not load ROM '%s'\n", rom);
    return 0;
  }
  std::fprintf(stderr, "ROM loaded\n");
  unsigned w = 0, h = 0;
  mgba_core_base_video_size(s->core, &w, &h);
  if (w != static_cast<unsigned>(GBA_SCREEN_W) || h != static_cast<unsigned>(GBA_SCREEN_H)) {
    std::fprintf(stderr, "Expected a 240x160 GBA framebuffer, got %ux%u\n", w, h);
    return 0;
  }
  return 1;
}

int allocate_pictures(GameSession* s) {
  const int pictures = pictures_init(&s->pictures);
  const int map = map_view_init(&s->map);
  if (!pictures || !map) return 0;
  map_view_set_hud(&s->map, s->options.hud_scale, !s->options.native_ui);
  s->core->setVideoBuffer(s->core, reinterpret_cast<color_t*>(s->pictures.video_buffer), GBA_SCREEN_W);
  return 1;
}

void load_battery_save(GameSession* s) {
  const char* path = s->options.save;
  if (!path) return;
  // Created when missing, so a new game's first save is not lost.
  struct VFile* vf = battery_save_open(path, &s->outputs.save_status);
  if (vf && s->core->loadSave(s->core, vf)) return;
  if (vf) vf->close(vf);
  std::fprintf(stderr, "Warning: unable to load save '%s'\n", path);
  if (vf) return;
  // The game plays on, but none of its saves can reach that file: the user is
  // told now, and a run whose game saved ends as one whose save could not be
  // written.
  const int error = s->outputs.save_status.error;
  std::fprintf(stderr, "The game's saves cannot be kept in '%s': %s\n", path, file_error_text(error));
  launcher_note_save_refused(path, file_error_text(error));
  vf = battery_save_unkept(path, error, &s->outputs.save_status);
  if (vf && !s->core->loadSave(s->core, vf)) vf->close(vf);
}


// The X server went away: Xlib ends the process without the run's own
// end, so the battery save is written here or lost.
void keep_saves_on_display_loss() {
  std::fprintf(stderr, "The display went away; the battery save is written before the run ends.\n");
  battery_save_write_all();
}

int start_sdl(GameSession* s) {
  // Sound is started on its own: a machine without a sound backend still
  // runs the game, silently.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
    return 0;
  }
  s->run.sdl_initialized = 1;
  // A quit signal from here on, even one in the run's end after SDL has
  // ended, lets the end write the battery save.
  platform_quit_signals_events_started();
  platform_on_display_lost(keep_saves_on_display_loss);
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  // SDL starts text input with video; nothing here takes text yet.
  SDL_StopTextInput();

  const int vsync = s->settings.vsync && !(s->options.capture && !s->options.realtime);
  // Shown once the menu strip has set its least size (start_up).
  if (!display_create_unshown(&s->display, PROGRAM_NAME, DISPLAY_BASE_W, DISPLAY_BASE_H, vsync)) {
    std::fprintf(stderr, "Video setup failed: %s\n", SDL_GetError());
    return 0;
  }
  if (!app_resize_canvas(s)) return 0;
  app_centre_viewport(s);
  s->input.last_mouse_setting = s->settings.mouse;
  if (!display_set_filter(&s->display, s->settings.filter)) {
    std::fprintf(stderr, "Unable to enable shader '%s'; using Off\n", display_filter_name(s->settings.filter));
    s->settings.filter = 0;
  }
  return 1;
}

void start_timing(GameSession* s) {
  s->pacing.perf_frequency = SDL_GetPerformanceFrequency();
  s->pacing.start_counter = SDL_GetPerformanceCounter();
  const int32_t cycles = s->core->frameCycles(s->core);
  const int32_t frequency = s->core->frequency(s->core);
  s->pacing.period = pacing_frame_period(static_cast<uint32_t>(cycles), static_cast<uint32_t>(frequency),
                                  s->pacing.perf_frequency);
  pacing_restart(&s->pacing, SDL_GetPerformanceCounter());
  display_log(&s->display);
  std::fprintf(stderr, "Frame pacing: %.3f fps, VSync=%s, shader=%s\n",
               cycles ? static_cast<double>(frequency) / cycles : 0.0, s->display.vsync ? "enabled" : "disabled",
               display_filter_name(s->display.filter));
}

// Start-up from the core on; 0 on any failure.
int start_up(GameSession* s) {
  if (!start_core(s)) return 0;
  if (!allocate_pictures(s)) return 0;
  load_battery_save(s);
  s->core->reset(s->core);
  std::fprintf(stderr, "Core reset complete (state bytes=%zu)\n", s->core->stateSize(s->core));
  const char* state_refusal = nullptr;
  if (s->options.state && !state_load_file(s->core, s->options.state, &state_refusal)) {
    launcher_note_state_unloaded(s->options.state, state_refusal);
    return 0;
  }
  app_start_game_data(s);
  if (!start_sdl(s)) return 0;
  shell_bind_game(&s->settings, s->core, state_save_file, state_load_announced, s->options.quick_state);
  shell_bind_game_files(s->options.rom, s->options.save);
  shell_attach_menu(s->display.window, &s->display);
  shell_set_menu_opening(pointer_before_menu, s);
  display_show(&s->display);
  if (audio_open(&s->audio, s->core)) {
    s->run.audio_opened = 1;
    audio_set_enabled(&s->audio, s->settings.audio);
  }
  s->pacing.last_change_counter = s->settings.change_counter;
  start_timing(s);
  game_data_read_header(&s->game);
  game_data_read_snapshot(&s->game);
  if (s->inventory.pending_inventory && s->game.rom_is_fe8 && app_inventory_try_auto_open(s) < 0) return 0;
  return 1;
}

void print_performance(const GameSession* s) {
  char line[512];
  if (perf_format_totals(&s->pacing.perf, s->pacing.start_counter, SDL_GetPerformanceCounter(),
                         s->pacing.perf_frequency, line, sizeof line))
    std::fputs(line, stderr);
}

void shut_down(GameSession* s) {
  // The UI font is loaded by the first drawing pass, after start-up, so it
  // goes first.
  uitext_shutdown();
  if (s->options.perf_stats && s->pacing.start_counter) print_performance(s);
  if (s->run.audio_opened) audio_close(&s->audio);
  if (s->input.system_cursor_hidden) SDL_ShowCursor(SDL_ENABLE);
  shell_unbind_game();
  display_destroy(&s->display);
  if (s->run.sdl_initialized) SDL_Quit();
  if (s->run.core_initialized) {
    // The core's deinit leaves the configuration that mCoreInitConfig made.
    mCoreConfigDeinit(&s->core->config);
    s->core->deinit(s->core);
    s->core = nullptr;
  }
  mLogSetDefaultLogger(nullptr);
  if (s->run.logger_initialized) mStandardLoggerDeinit(&s->logger);
}

// What each file option is to the user of a desktop launch.
const char* file_role(const char* option) {
  if (std::strcmp(option, "--rom") == 0) return "the ROM";
  if (std::strcmp(option, "--save") == 0) return "the battery save";
  if (std::strstr(option, "state")) return "a state";
  return "a capture";
}

// A refused command line is the desktop launch's box: it names the file.
void tell_clash(const CommandLineOptions* options) {
  OptionClash clash{};
  if (!option_paths_clash(options, &clash)) return;
  char reason[FILE_PATH_MAX + 128];
  std::snprintf(reason, sizeof reason, "%s, %s, is the same file as %s.", clash.path, file_role(clash.option),
                file_role(clash.other_option));
  launcher_note_start_refused(reason);
}

}  // namespace

GameSession* app_new_session() { return static_cast<GameSession*>(std::calloc(1, sizeof(GameSession))); }

void app_free_session(GameSession* s) {
  if (!s) return;
  game_data_free(&s->game);
  map_view_free(&s->map);
  pictures_free(&s->pictures);
  std::free(s);
}

void app_start_game_data(GameSession* s) {
  game_data_init(&s->game, s->core);
  std::fprintf(stderr, "FE8 extensions: %s\n", extensions_text(s));
  game_data_start_stats(&s->game, s->core);
}

int app_start_session(GameSession* s, int argc, char** argv) {
  if (!s) return 0;
  loop_pacing_init(&s->pacing);
  if (!app_parse_cli(argc, argv, &s->options)) {
    app_print_usage(stderr, argc > 0 && argv ? argv[0] : nullptr);
    s->run.exit_code = 1;
    return 0;
  }
  if (!option_paths_check(&s->options)) {
    tell_clash(&s->options);
    s->run.exit_code = 1;
    return 0;
  }
  settings_init_defaults(&s->settings);
  shell_load_settings(&s->settings);
  if (s->options.mute) s->settings.audio = 0;
  inventory_session_init(&s->inventory, s->options.inventory);
  if (!s->options.extensions) s->settings.extended = 0;
  shell_note_overrides((s->options.mute ? SHELL_OVERRIDE_AUDIO : 0u) |
                       (s->options.extensions ? 0u : SHELL_OVERRIDE_EXTENDED));
  s->run.running = 1;
  if (!start_up(s)) {
    s->run.exit_code = 1;
    return 0;
  }
  return 1;
}

int app_stop_session(GameSession* s) {
  if (!s) return 1;
  shut_down(s);
  // The core's shutdown made the last write of the battery save: a save the
  // file lacks is a run that lost the user's game.
  if (s->outputs.save_status.unwritten && s->options.save) {
    s->run.exit_code = 1;
    launcher_note_unsaved(s->options.save, file_error_text(s->outputs.save_status.error));
    s->outputs.save_status.unwritten = 0;
  }
  return s->run.exit_code;
}

int app_run_game(int argc, char** argv) {
  // A file grown past the user's size limit must fail its write, which the
  // program reports, rather than end the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // Nor may a closed pipe on standard error or output end the run: what
  // cannot be printed is dropped, and the run finishes its work.
  std::signal(SIGPIPE, SIG_IGN);
  // Zero-filled on the heap: the session holds whole snapshots.
  std::unique_ptr<GameSession, SessionDeleter> session(app_new_session());
  if (!session) return 1;
  GameSession* s = session.get();
  if (app_start_session(s, argc, argv)) app_run_loop(s);
  return app_stop_session(s);
}
