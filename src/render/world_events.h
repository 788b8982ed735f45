#pragma once
// What the drawing side shows of the world's outbox (world/outbox.h): the
// kill messages, in the order the kills happened, and the weapon bar.
// Each is shown once; the kill records stay for the network report.
void show_world_events();
