#pragma once
// Damaged media for tests, made from clips of the ffmpeg command line by
// editing their bytes: headers that state another length or frame rate,
// cut or zeroed files, files joined end to end, Matroska files whose
// halves change places.

#include <cstdint>
#include <string>

namespace testsupport {

// Each fails the test (with the file named) when the file lacks what it edits.

// The Duration element of a Matroska file's Info set to `seconds`.
void stateMatroskaDuration(const std::string& path, double seconds);
// Every length an AVI file's headers state (the main header's frame count,
// each stream header's and the OpenDML header's) multiplied by `factor`.
void stateAviLengthTimes(const std::string& path, uint32_t factor);
// The onMetaData duration of an FLV file set to `seconds`.
void stateFlvDuration(const std::string& path, double seconds);
// The duration of an MP4 file's movie header (mvhd) set to `seconds`.
void stateMp4Duration(const std::string& path, double seconds);
// The first stream header of an AVI file set to `scale`/`rate` seconds a frame.
void setAviFrameLength(const std::string& path, uint32_t scale, uint32_t rate);

// The file cut to `fraction` of its size.
void cutTo(const std::string& path, double fraction);
// The bytes from `from` to `to` (shares of the size) set to zero.
void zeroRange(const std::string& path, double from, double to);
// `first` and `second` written one after the other into `path`.
void joinFiles(const std::string& path, const std::string& first, const std::string& second);
// A Matroska file of exactly two clusters with their places swapped, so
// that its timestamps jump back where they jumped ahead.
void swapMatroskaClusters(const std::string& path);

}  // namespace testsupport
