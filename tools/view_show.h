#pragma once
// `vrn view --show`: the whole show through its own sequence (the offline run of driver/offline_show.h)
// in the previewer's window, frames on a 25-per-second grid of show time. The previewer steps in
// between frames: after each one is presented it shows it and waits for the clock or the keys. Going
// back (or to the other rasterizer) plays the show again from its start to that time without showing
// the frames before it, so that every frame is the one a straight run presents. A changed file of a
// plain-file data directory runs it again to the frame shown, with the scenes loaded anew. The free
// camera looks at the segment's scene: the show plays on through it, and a frame that stands is played
// once more through it from what the frame had before its update (tools/view/frame_moment.h). The log
// pane lists the warnings of each group's load.

#include "tools/view_session.h"

int RunShowView(const ViewOptions& options);
