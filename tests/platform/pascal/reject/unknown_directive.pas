var
  S: string;
begin
  S := '{$FilePath}';
  {$FilePath}
  Print(S);
end.
