-- The backend schema as first released (version 1, which kept no version number). AUTO_ID stands for the
-- dialect's generated key.
CREATE TABLE IF NOT EXISTS accounts (
  player_id TEXT PRIMARY KEY,
  entity_id TEXT NOT NULL UNIQUE,
  username TEXT,
  username_key TEXT UNIQUE,
  password_hash TEXT,
  display_name TEXT,
  display_key TEXT UNIQUE,
  social_uid TEXT UNIQUE,
  created BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
  token_hash TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  expires_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS sessions_player ON sessions (player_id);
CREATE TABLE IF NOT EXISTS user_data (
  player_id TEXT NOT NULL,
  data_key TEXT NOT NULL,
  value TEXT NOT NULL,
  is_public INTEGER NOT NULL,
  updated BIGINT NOT NULL,
  PRIMARY KEY (player_id, data_key)
);
CREATE TABLE IF NOT EXISTS login_failures (
  scope TEXT PRIMARY KEY,
  failures INTEGER NOT NULL,
  first_failure BIGINT NOT NULL,
  last_failure BIGINT NOT NULL,
  locked_until BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS devices (
  token TEXT PRIMARY KEY,
  player_id TEXT NOT NULL,
  updated BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS messages (
  id AUTO_ID,
  device_token TEXT NOT NULL,
  recipient_id TEXT NOT NULL,
  sender_id TEXT NOT NULL,
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  only_in_app INTEGER NOT NULL,
  data TEXT NOT NULL,
  sent_at BIGINT NOT NULL
);
CREATE INDEX IF NOT EXISTS messages_device ON messages (device_token, id);
CREATE TABLE IF NOT EXISTS events (
  id AUTO_ID,
  player_id TEXT,
  device_id TEXT,
  name TEXT NOT NULL,
  params TEXT NOT NULL,
  client_time BIGINT,
  received BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS social_users (
  uid TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  name_key TEXT NOT NULL UNIQUE,
  score BIGINT,
  created BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS social_friends (
  uid TEXT NOT NULL,
  friend_uid TEXT NOT NULL,
  PRIMARY KEY (uid, friend_uid)
);
CREATE TABLE IF NOT EXISTS social_posts (
  id AUTO_ID,
  uid TEXT NOT NULL,
  kind TEXT NOT NULL,
  content TEXT NOT NULL,
  created BIGINT NOT NULL
);
