package com.velkora.feed;

/**
 * One changed note as the feed records it. {@code modified} is the server's TIMEDATE as one
 * 64-bit value (date word high, time word low), so that it orders like the times do;
 * {@code items} is a JSON object of the note's readable items, null for a deletion.
 */
public record Change(int noteId, String unid, int noteClass, boolean deleted, long modified, String items) {}
