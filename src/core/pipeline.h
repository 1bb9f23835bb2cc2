#pragma once
// The way a job's records go from its source to its target, in blocks:
//
//   cut      in order: the source's next records, as its format tells where
//            each ends (or its next bytes, to the end of a line)
//   parse    on threads of their own, while the next block is cut (for the
//            formats that parse apart from cutting)
//   follow   in order: what each record takes from the ones before it, and
//            its number
//   convert  on the job's threads: the points converted and their target
//            lines made
//   write    in order, on the calling thread: the target, the counts and
//            everything the job tells of each point
//
// The blocks go round a ring: while the threads convert block k, a thread of
// its own cuts (and has parsed) block k + 1 and the calling thread writes
// block k - 1. With one thread the stages take each block in turn on the
// calling thread. The stages themselves are the job's (PipelineStages); the
// pipeline only says when each runs on which block.

#include <cstddef>

#include "core/workers.h"

namespace trevo {

class PipelineStages {
 public:
  virtual ~PipelineStages() = default;

  // Records a block holds at most.
  static constexpr std::size_t kBlockRecords = 8192;
  // Blocks in the ring, at most (one more than the three stages that run
  // at once when a block is parsed while the next is cut).
  static constexpr int kRing = 4;

  // In order: the source's next records into block which (one of the
  // ring's). False when no record follows them: the source ended, or it
  // cannot be read on (which the stages keep).
  virtual bool Cut(int which) = 0;
  // The records block which holds: the items its conversion is handed out
  // in (a block of bytes whose lines the converting threads find counts
  // its bytes in items of its own).
  virtual std::size_t Count(int which) const = 0;

  // Whether the records are parsed apart from their cutting.
  virtual bool ParsesApart() const { return false; }
  // Before a parse on so many workers (more than before).
  virtual void ParseWorkers(unsigned /*workers*/) {}
  // On the parsing threads: records [begin, end) of block which.
  virtual void Parse(int /*which*/, std::size_t /*begin*/, std::size_t /*end*/, unsigned /*worker*/) {}

  // In order, once a block is cut and parsed. False when the job's records
  // end with this block (one that cannot be read ends the job there).
  virtual bool Follow(int /*which*/) { return true; }

  // The threads that convert block which, grown for it.
  virtual WorkerPool& ConvertThreads(int which) = 0;
  // On those threads: records [begin, end) of block which.
  virtual void Convert(int which, std::size_t begin, std::size_t end, unsigned worker) = 0;

  // In order, on the calling thread. False when the job stops here (the
  // stages keep why).
  virtual bool Write(int which) = 0;
};

// Runs the stages over the whole source on at most threads threads. True
// when every block was written; last is then the ring's block that ended the
// source.
bool RunPipeline(PipelineStages& stages, unsigned threads, int& last);

}  // namespace trevo
