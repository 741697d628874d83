// The colour picker's panel and trigger.
