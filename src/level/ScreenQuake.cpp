/*
 * Passes each call to the current renderer's effects; with no renderer, starting and stopping do
 * nothing and a quake counts as not playing.
 */
#include "level/ScreenQuake.h"

#include "platform/render/Renderer.h"

void ScreenQuake::Play(float duration, float speed, float size) {
    if (eng::Renderer* r = eng::Renderer::current()) r->effects().startQuake(duration, speed, size);
}

void ScreenQuake::Stop() {
    if (eng::Renderer* r = eng::Renderer::current()) r->effects().stopQuake();
}

bool ScreenQuake::IsPlaying() {
    eng::Renderer* r = eng::Renderer::current();
    return r && r->effects().quakeActive();
}
