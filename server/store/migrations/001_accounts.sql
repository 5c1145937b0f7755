-- Accounts and what signs them in. Social-only accounts have no e-mail or password; e-mail is unique whatever its
-- case. tokens_after: sessions issued before this second are void (a password reset).
CREATE TABLE accounts (
  id INTEGER PRIMARY KEY,
  email TEXT UNIQUE COLLATE NOCASE,
  username TEXT NOT NULL,
  password_hash TEXT,
  activated INTEGER NOT NULL DEFAULT 0,
  social_id TEXT UNIQUE,
  points INTEGER NOT NULL DEFAULT 0,
  gold INTEGER NOT NULL DEFAULT 0,
  tokens_after INTEGER NOT NULL DEFAULT 0,
  created INTEGER NOT NULL
);

-- One pending code per account and kind ("activation", "reset"), stored as a keyed hash.
CREATE TABLE codes (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  code_hash TEXT NOT NULL,
  expires INTEGER NOT NULL,
  tries INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, kind)
);

-- Failed logins by subject ("account:<id>" or "address:<ip>").
CREATE TABLE login_failures (
  subject TEXT NOT NULL,
  at INTEGER NOT NULL
);
CREATE INDEX login_failures_by_subject ON login_failures (subject, at);

CREATE TABLE buddies (
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  buddy TEXT NOT NULL,
  blocked INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (account_id, buddy)
);
