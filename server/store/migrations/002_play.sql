-- What play leaves behind: invitations to tables, credited rewards and uploaded pictures.
CREATE TABLE invitations (
  id INTEGER PRIMARY KEY,
  sender_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  receiver_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  table_id INTEGER NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX invitations_by_receiver ON invitations (receiver_id, created);
CREATE INDEX invitations_by_sender ON invitations (sender_id, created);

-- One reward per account and game, so that a table that ends twice never pays twice.
CREATE TABLE rewards (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  game_id TEXT NOT NULL,
  points INTEGER NOT NULL,
  created INTEGER NOT NULL,
  UNIQUE (account_id, game_id)
);

CREATE TABLE uploads (
  id INTEGER PRIMARY KEY,
  account_id INTEGER NOT NULL REFERENCES accounts(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  name TEXT NOT NULL,
  created INTEGER NOT NULL
);
CREATE INDEX uploads_by_account ON uploads (account_id, kind, created);
