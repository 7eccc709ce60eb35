/*
 * Counts samples by giving each draw the pooled query at its own position in pending_. Resolve
 * empties pending_ but keeps the pool, so new queries are created only when a round has more draws
 * than earlier ones.
 */
#include "fragment_counter.h"

#include "gl_objects.h"

FragmentCounter::~FragmentCounter() {
  if (!pool_.empty()) glDeleteQueries(GLsizei(pool_.size()), pool_.data());
  GlObjectsDeleted(GlObject::kQuery, int64_t(pool_.size()));
}

void FragmentCounter::Begin(int taps) {
  if (!GlIsDesktop()) return;
  if (pending_.size() == pool_.size()) {
    GLuint query = 0;
    glGenQueries(1, &query);
    GlObjectsMade(GlObject::kQuery);
    pool_.push_back(query);
  }
  GLuint query = pool_[pending_.size()];
  pending_.push_back({query, taps});
  glBeginQuery(GL_SAMPLES_PASSED, query);
}

void FragmentCounter::End() {
  if (!GlIsDesktop()) return;
  glEndQuery(GL_SAMPLES_PASSED);
}

FragmentTotals FragmentCounter::Resolve() {
  for (const Pending& draw : pending_) {
    GLuint64 samples = 0;
    glGetQueryObjectui64v(draw.query, GL_QUERY_RESULT, &samples);
    totals_.fragments += samples;
    // A draw of 200 samples at 2 taps adds 400.
    totals_.taps += samples * uint64_t(draw.taps);
  }
  pending_.clear();
  return totals_;
}
