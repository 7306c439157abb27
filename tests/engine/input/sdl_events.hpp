#pragma once
// SDL events filled in by hand, as SDL would deliver them; no window or SDL start-up needed.

#include <SDL.h>

#include <cstdint>

namespace engine::input::testkit {

inline SDL_Event keyEvent(SDL_Scancode key, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.scancode = key;
  e.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(key);
  return e;
}

/// A mouse button at window point (x, y): pixels from the top-left corner.
inline SDL_Event mouseButtonEvent(uint8_t button, bool down, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

inline SDL_Event mouseMotionEvent(int x, int y, int xrel, int yrel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

inline SDL_Event wheelEvent(int notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.preciseY = static_cast<float>(notches);
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

inline SDL_Event padButtonEvent(SDL_GameControllerButton button, bool down, SDL_JoystickID pad = 0) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<uint8_t>(button);
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

inline SDL_Event padAxisEvent(SDL_GameControllerAxis axis, int16_t value, SDL_JoystickID pad = 0) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<uint8_t>(axis);
  e.caxis.value = value;
  return e;
}

inline SDL_Event padRemovedEvent(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

/// A finger at (x, y) as fractions of the window, from its top-left corner.
inline SDL_Event fingerEvent(uint32_t type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.pressure = 1.0f;
  return e;
}

inline SDL_Event focusLostEvent() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  return e;
}

}  // namespace engine::input::testkit
