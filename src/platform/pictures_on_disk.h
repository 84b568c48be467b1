// Reading a picture file that must lie inside one folder: an HTML page shown
// beside a question references its images by paths relative to the program
// folder, and nothing outside that folder may be read through them.
#pragma once

#include <QImage>
#include <QString>

namespace quillon {

// The image at `relativePath` under `folder`, or a null image when the path is
// empty, absolute or climbs out of the folder, when no such file exists, or when
// it is not a readable image.
QImage ReadPictureInFolder(const QString& folder, const QString& relativePath);

} // namespace quillon
