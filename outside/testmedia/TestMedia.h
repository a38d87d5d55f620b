// Media files for the tests of the outside libraries, generated on first use with sox, ffmpeg and
// espeak-ng in one temporary folder per test process (removed when the process ends).
// Each function answers the absolute path of its file, or "" when the tools failed.
#pragma once

#include <string>

namespace NmTestMedia {

// The temporary folder that holds every generated file.
const std::string& Folder();

// 3.0 s sine tone of 440 Hz, 44100 Hz mono, 16-bit PCM WAV ("tone3s.wav").
const std::string& ToneWav();

// 10.0 s of tone bursts, 44100 Hz mono 16-bit PCM WAV: a 440 Hz sine from the start of every second
// to its middle, silence in the second half ("bursts10s.wav"). Its edges mark known positions.
const std::string& ToneBurstsWav();

// About 10.0 s of speech (espeak-ng, padded with silence to exactly 10 s), Ogg Vorbis 22050 Hz mono
// ("spoken10s.ogg").
const std::string& SpokenOgg();

// 10.0 s of two tones (440 Hz left, 660 Hz right), 44100 Hz stereo MP3 at 128 kbit/s ("stereo10s.mp3").
const std::string& StereoMp3();

// Same kind as StereoMp3, of the given length in seconds ("stereo<N>s.mp3"), for benchmarks.
std::string StereoMp3Seconds(int seconds);

// Matroska file with a small video track and two audio tracks: 3.0 s of 440 Hz (Vorbis, 44100 Hz
// stereo) and 3.0 s of 880 Hz (MP3, 22050 Hz mono) ("twotracks.mkv").
const std::string& TwoTrackMkv();

// The tracks of TwoTrackMkv with language tags and titles: track 0 "rus", "Русский дубляж";
// track 1 "eng", "Original soundtrack" ("tagged.mkv").
const std::string& TaggedTwoTrackMkv();

// A text file that only bears a film's name ("film.avi").
const std::string& TextFilmAvi();

// Duration in seconds as ffprobe reports it for the file's format, or a negative value.
double ProbeDuration(const std::string& path);

// Runs a command through /bin/sh with its output silenced; true when it exited 0.
bool RunQuiet(const std::string& command);

// The path quoted for /bin/sh.
std::string ShellQuote(const std::string& path);

}  // namespace NmTestMedia
