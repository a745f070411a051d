/*
 * Passes the door's calls on to a link that the first call needing one opens. Reads, writes, speed
 * and carrier questions go through open(), while flush and the input notices act only on a link
 * already there. After a failed opening link_ stays null, so reads give -1 and writes are dropped.
 */
#include "platform/links/caller_link.h"

#include "platform/links/hangup_signals.h"
#include "platform/links/link_open.h"

namespace bh {

Connection* CallerLink::open() {
  if (tried_) return link_.get();
  // Set before the attempt, so a failure is final: later calls get null without asking where_ or
  // reporting again.
  tried_ = true;
  OpenedLink opened = openLink(where_());
  if (opened.connection == nullptr) {
    failure_ = opened.failure;
    if (tellFailure_) tellFailure_(failure_);
    return nullptr;
  }
  installHangUpSignals();
  link_ = std::move(opened.connection);
  return link_.get();
}

bool CallerLink::connected() {
  Connection* link = open();
  // A hang-up signal ends the carrier whatever the link says; byteWaiting() ignores it, so bytes
  // already received can still be read.
  return link != nullptr && !hangUpSignalled() && link->connected();
}

bool CallerLink::byteWaiting() {
  Connection* link = open();
  return link != nullptr && link->byteWaiting();
}

int CallerLink::readByte() {
  Connection* link = open();
  return link != nullptr ? link->readByte() : -1;
}

void CallerLink::writeByte(std::uint8_t byte) {
  if (Connection* link = open()) link->writeByte(byte);
}

void CallerLink::flush() {
  if (link_ != nullptr) link_->flush();
}

// Before the link is opened the answer is yes: asking opens it.
bool CallerLink::news() { return link_ == nullptr || hangUpSignalled() || link_->news(); }

void CallerLink::inputReady() {
  if (link_ != nullptr) link_->inputReady();
}

void CallerLink::inputQuiet() {
  if (link_ != nullptr) link_->inputQuiet();
}

int CallerLink::inputDescriptor() const { return link_ != nullptr ? link_->inputDescriptor() : -1; }

void CallerLink::setSpeed(std::int32_t bitsPerSecond) {
  if (Connection* link = open()) link->setSpeed(bitsPerSecond);
}

LinkCaller CallerLink::linkCaller() {
  Connection* link = open();
  return link != nullptr ? link->linkCaller() : LinkCaller{};
}

void CallerLink::useUtf8(bool on) {
  if (Connection* link = open()) link->useUtf8(on);
}

}  // namespace bh
