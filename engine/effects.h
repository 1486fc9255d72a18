#pragma once
// The effects a scene draws besides its meshes: a lens flare at every light that has one, the particle
// fountain of every spark emitter with a glow at the emitter, and the backdrop image behind everything.
// All of them are single quads queued as blended polygons with no owner.

struct Entity;
struct Renderer;
struct Scene;

// The flare square at the light's camera position, turned by the scene's flareAngle.
void DrawLensFlare(Renderer& renderer, const Scene& scene, const Entity& light);
// Moves, re-emits and draws the particles of one emitter, then its glow; particles live on between
// frames in the emitter.
void RunSparkEmitter(Renderer& renderer, const Scene& scene, Entity& emitter);
// The backdrop quad over the clip window, one depth unit behind everything queued so far.
void DrawBackdrop(Renderer& renderer, const Scene& scene);
