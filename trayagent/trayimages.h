#pragma once
// The tray icon's image list: the five designed images, and the index rules of the icon
// (an index past the list's end shows its last image, -1 the icon's own image, and an empty
// list falls back to -1; cycling runs 0, 1, ..., count - 1, 0, ...). Main thread for the images;
// the index rules are pure.

#include <QIcon>
#include <QList>

namespace trayagent {

inline constexpr int kTrayImageCount = 5;

// The designed images 0 to 4, drawn at 16 x 16 (and 32 x 32 for larger trays).
QList<QIcon> DesignedTrayImages();

// The index shown for a wanted index with count images: lowered to count - 1 when past the end
// (-1 for an empty list); -1 stays -1.
int ClampIconIndex(int index, int count);
// The image after index when cycling through count images.
int NextCycleIndex(int index, int count);

} // namespace trayagent
